/*
 * Switches camera views by activating the object whose name matches the current number and
 * deactivating the other views. OnStart must collect the objects first, since Show works only on
 * that list; each press then advances KameraNo and calls Show.
 */
#include "cameras/KameraDegistir.h"

#include <algorithm>
#include <set>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Camera.h"

KORAVEN_COMPONENT(KameraDegistir);

namespace {
constexpr std::string_view kPrefix = "Kamera";

/// The view number of a name made of "Kamera" and decimal digits only, or -1.
int ViewNumber(const std::string& name) {
    // The name must have passed IsView already; substr throws on one shorter than the prefix.
    const std::string rest = name.substr(kPrefix.size());
    // Six digits at most keep the value within what std::stoi can return as an int.
    if (rest.empty() || rest.size() > 6 ||
        !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoi(rest);
}
}  // namespace

bool KameraDegistir::IsView(const std::string& name) {
    return name.size() > kPrefix.size() && name.compare(0, kPrefix.size(), kPrefix) == 0;
}

void KameraDegistir::Describe(TypeInfo& t) {
    t.Field("KameraNo", &KameraDegistir::KameraNo);
    t.Field("KameraSayisi", &KameraDegistir::KameraSayisi);
    t.Field("TumObjeler", &KameraDegistir::TumObjeler);
}

void KameraDegistir::OnStart() {
    TumObjeler.clear();
    KameraSayisi = 0;
    std::set<int> numbers;
    for (GameObject* go : scene().ActiveObjects()) {
        // The list keeps hold of views after they are switched off, when a search of the active
        // objects would no longer find them.
        TumObjeler.emplace_back(go);
        if (!IsView(go->name)) continue;
        ++KameraSayisi;
        if (const int n = ViewNumber(go->name); n >= 0) numbers.insert(n);
        if (!go->GetComponent<Camera>() && !go->GetComponentInChildren<Camera>())
            Log::Line("KameraDegistir: camera view " + go->name + " has no camera");
    }
    // The views still switch by their numbers; the lines tell the scene author what the
    // player will see.
    if (KameraSayisi > 0 && !numbers.contains(0))
        Log::Line(
            "KameraDegistir: no Kamera0 in the scene; no view shows until the switch is "
            "pressed");
    // Checks the numbers that presses can reach. Unnumbered views count too: Kamera0, Kamera1 and
    // KameraArka make 3, so the switch also visits 2, which is reported here.
    for (int n = 1; n < KameraSayisi; ++n)
        if (!numbers.contains(n))
            Log::Line("KameraDegistir: no Kamera" + std::to_string(n) +
                      " in the scene; that press of the switch shows no view");
    Show(0);
}

void KameraDegistir::Degistir() {
    // With 3 views the numbers run 0, 1, 2, 0; with none or one the number stays at 0.
    KameraNo = KameraNo < KameraSayisi - 1 ? KameraNo + 1 : 0;
    Show(KameraNo);
}

void KameraDegistir::OnPointerDown(const PointerEventData&) {
    Degistir();
}

void KameraDegistir::Show(int number) {
    const std::string shown = std::string(kPrefix) + std::to_string(number);
    for (const Ref<GameObject>& ref : TumObjeler) {
        GameObject* go = ref.get();
        // The whole name must match, so a number without a view hides them all.
        if (go && IsView(go->name)) go->SetActive(go->name == shown);
    }
}
