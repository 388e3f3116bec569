/*
 * Turns scene and prefab JSON into game objects in two stages. CheckScene validates the top level
 * and reads the named prefab files ahead; BuildScene then walks the entries with one Builder,
 * which creates objects, sets their fields and queues references by path until the whole tree
 * exists. LoadPrefab wraps a prefab file as a template after a trial build, and JsonPrefabSource
 * runs a new Builder for each copy. The first error ends a build and carries the file and JSON
 * path.
 */
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/JsonFile.h"

namespace {

// Bounds on what one build (a scene, or one copy of a prefab) may make. Within them the
// build's recursion stays far from the end of the stack, and a file cannot make the game
// build objects until memory runs out: prefabs of ten copies of the next, nine deep, would
// be a thousand million objects.
constexpr int kMaxObjectDepth = 100;         ///< objects nested in objects, prefabs included
// Limits two things: the prefabs open inside one Builder, and the template checks open in the
// library. The second needs its own test in LoadPrefab because every check starts a new Builder
// with an empty prefab stack.
constexpr std::size_t kMaxPrefabDepth = 32;  ///< prefabs placed inside prefabs
// Counted per Builder, so a scene with all the prefabs placed in it shares one count, while a copy
// made later from a template starts at zero.
constexpr std::size_t kMaxObjects = 100000;

// "prefab" is left out because CheckKeys lets it through only for instance entries. A key added
// here also needs code that reads it and a place in the message of CheckKeys.
constexpr std::initializer_list<const char*> kObjectKeys = {
    "name", "tag", "active", "position", "euler", "scale", "children", "components"};

// The part must not be empty, as its first character decides whether a dot is needed: "objects[3]"
// and "name" give "objects[3].name", while a part starting with '[' is attached directly.
std::string Join(const std::string& path, const std::string& part) {
    if (path.empty()) return part;
    if (part.front() == '[') return path + part;
    return path + "." + part;
}

// With path "objects[3]", list "components" and i 1 this gives "objects[3].components[1]".
std::string Item(const std::string& path, const char* list, std::size_t i) {
    return Join(path, std::string(list) + "[" + std::to_string(i) + "]");
}

Error Fail(const std::string& file, const std::string& path, const std::string& what) {
    return Error{path.empty() ? file + ": " + what : file + ": " + path + ": " + what};
}

std::string LastSegment(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// "assets/scenes/track1.json" gives "track1". The size test leaves a file called just ".json" as
// it is, so the name does not become empty.
std::string FileStem(const std::string& path) {
    std::string stem = LastSegment(path);
    if (stem.size() > 5 && stem.ends_with(".json")) stem.resize(stem.size() - 5);
    return stem;
}

/// Builds object entries into a scene and collects the references to resolve once the
/// whole tree (scene or prefab) exists.
class Builder final : public LoadContext {
public:
    // Keeps a reference to the scene, which must outlive the Builder.
    Builder(Scene& scene, std::shared_ptr<PrefabLibrary> prefabs)
        : scene_(scene), prefabs_(std::move(prefabs)) {}

    /// Whether references that cannot be resolved are logged (off for prefab checks:
    /// a prefab may point into the scene it will be placed in).
    bool logUnresolved = true;

    // The recursive step of a build: Plain calls back here for every child. An instance and the
    // root of its prefab count as one level, since PrefabRoot goes to Plain directly.
    Result<GameObject*> Object(const Json& entry, GameObject* parent, const std::string& file,
                               const std::string& path) {
        if (!entry.is_object()) return Fail(file, path, "expected an object entry {\"name\": ...}");
        // Tested before counting, so 100 nested objects pass and the 101st is refused.
        if (depth_ >= kMaxObjectDepth)
            return Fail(
                file, path,
                "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        ++depth_;
        Result<GameObject*> built = entry.contains("prefab")
                                        ? Instance(entry, parent, file, path)
                                        : Plain(entry, parent, file, path, "GameObject", -1);
        // Taken back on failure as well as success, so the depth is right for the next sibling.
        --depth_;
        return built;
    }

    /// The root of a prefab file, with the instance entry's overrides applied when given.
    Result<GameObject*> PrefabRoot(const PrefabFile& prefab, GameObject* parent,
                                   const Json* overrides, const std::string& file,
                                   const std::string& path) {
        // The stack holds only the prefabs open at this moment. The same prefab may therefore
        // stand twice side by side, but not anywhere inside itself.
        if (std::find(prefabStack_.begin(), prefabStack_.end(), prefab.name) != prefabStack_.end())
            return Fail(file, path, "prefab \"" + prefab.name + "\" contains itself");
        if (prefabStack_.size() >= kMaxPrefabDepth)
            return Fail(
                file, path,
                "prefabs nested deeper than " + std::to_string(kMaxPrefabDepth) + " levels");
        const Json& root = *prefab.root;
        const Json* rootName = json_view::Member(root, "name");
        Scope scope;
        // The name comes from the file, not from the instance entry, so paths written inside the
        // prefab still work when the instance renames its root.
        scope.fileRootName = rootName && rootName->is_string() ? rootName->get<std::string>()
                                                               : LastSegment(prefab.name);
        scope.outer = scope_;
        // Scopes are known by index, not by pointer, because this call may move the vector's
        // contents. A prefab placed in the scene gets scope 0 with outer -1; one nested in it gets
        // scope 1 with outer 0.
        scopes_.push_back(scope);
        const int outer = scope_;
        scope_ = static_cast<int>(scopes_.size()) - 1;
        prefabStack_.push_back(prefab.name);
        // Errors inside the prefab name its own file, with a JSON path that starts afresh at its
        // root. Plain refuses a "prefab" key, so the root of a prefab file cannot itself be an
        // instance.
        Result<GameObject*> built =
            Plain(root, parent, prefab.path, "", LastSegment(prefab.name), scope_);
        // Closed before the overrides are merged: they belong to the placing file, so an override
        // may put another copy of this prefab under the first without it counting as containing
        // itself.
        prefabStack_.pop_back();
        if (built && overrides) {
            // Still runs in the prefab's scope, so a reference given in an override is looked up
            // inside this copy before the surroundings. Errors here name the placing file, not the
            // prefab's.
            Result<void> applied = Override(*built.value(), *overrides, file, path, true);
            if (!applied) built = Error{applied.error()};
        }
        // The failed result carries no object, but Plain stored the root in the scope as soon as
        // it was created. It is null when Plain failed before that, and then there is nothing to
        // remove.
        if (!built && scopes_[scope_].root) {
            // A half-built copy must not run its set-up once the build ends.
            GameObject* partial = scopes_[scope_].root;
            partial->SetActive(false);
            scene_.Destroy(partial);
        }
        scope_ = outer;
        return built;
    }

    // Call this once the whole tree is built, since a reference may name an object that comes
    // later in the file. Entries cancelled by an override are passed over.
    void ResolveReferences() {
        for (Pending& p : pending_) {
            if (p.cancelled) continue;
            GameObject* found = Lookup(p.path, p.scope);
            if (!found && logUnresolved) {
                GameObject* owner = p.object.get();
                Log::Line(p.file + ": " + (owner ? owner->Path() : std::string("?")) + ": " +
                          p.field + ": no object \"" + p.path + "\"");
            }
            // Also called with null when nothing was found, so the field's owner hears of a
            // missing object too.
            p.assign(found);
        }
        pending_.clear();
    }

    // Copies the scope and target now, because both will have moved on when the references are
    // resolved. Outside a component field, as when Properties reads a pose, target_ is empty and
    // the file is recorded as an empty string.
    void DeferReference(const std::string& path, std::function<void(GameObject*)> assign) override {
        pending_.push_back(
            Pending{path, std::move(assign), scope_, target_.file ? *target_.file : "",
                    Ref<GameObject>(target_.object), target_.field, target_.component});
    }

    std::string LoadPrefab(const std::string& name, Prefab& out) override;

private:
    // One prefab copy, as the starting point for looking up the paths written in it. The root is
    // null until Plain has created it.
    struct Scope {
        GameObject* root = nullptr;
        std::string fileRootName;  ///< the root's name in the prefab file
        // Index in scopes_ of the prefab this one was placed in, or -1 when it was placed outside
        // any prefab.
        int outer = -1;
    };
    // A reference waiting for the tree to be complete.
    struct Pending {
        std::string path;
        std::function<void(GameObject*)> assign;
        int scope;
        std::string file;
        // Used only to name the owner in the log line; it may have gone by then, and the log shows
        // "?" instead.
        Ref<GameObject> object;
        std::string field;  ///< "Type.field"
        // Compared by address in Fields to find earlier references of the same component; it is
        // not followed.
        const Component* component;
        bool cancelled = false;
    };
    // The field being read right now. Its pointers are set by Fields just before the read and
    // cleared just after, so nothing may keep them longer.
    struct FieldTarget {
        const std::string* file = nullptr;
        GameObject* object = nullptr;
        const Component* component = nullptr;
        std::string field;
    };

    Result<GameObject*> Instance(const Json& entry, GameObject* parent, const std::string& file,
                                 const std::string& path) {
        // On a const Json this operator needs the key to exist; Object has tested for it before
        // coming here.
        const Json& name = entry["prefab"];
        if (!name.is_string())
            return Fail(file, Join(path, "prefab"), "expected the name of a prefab file");
        Result<void> keys = CheckKeys(entry, file, path, true);
        if (!keys) return Error{keys.error()};
        Result<std::shared_ptr<const PrefabFile>> prefab = prefabs_->Get(name.get<std::string>());
        if (!prefab) return Fail(file, Join(path, "prefab"), prefab.error());
        return PrefabRoot(*prefab.value(), parent, &entry, file, path);
    }

    // Unknown keys are errors, so a misspelt one is reported instead of being skipped. With prefab
    // false, the "prefab" key is refused as well.
    Result<void> CheckKeys(const Json& entry, const std::string& file, const std::string& path,
                           bool prefab) {
        for (const auto& item : entry.items()) {
            const std::string& key = item.key();
            if (prefab && key == "prefab") continue;
            if (std::find_if(kObjectKeys.begin(), kObjectKeys.end(),
                             [&](const char* k) { return key == k; }) != kObjectKeys.end())
                continue;
            return Fail(file, Join(path, key),
                        "unknown key \"" + key +
                            "\" (expected name, tag, active, position, euler, scale, children, "
                            "components or prefab)");
        }
        return {};
    }

    // Creates one object, then sets its properties, its components and its children in that order.
    // scopeRoot is the scope whose root this object becomes, or -1 for an ordinary object. On an
    // error the objects made so far stay in the scene: PrefabRoot destroys its unfinished copy,
    // and BuildScene drops the whole scene.
    Result<GameObject*> Plain(const Json& entry, GameObject* parent, const std::string& file,
                              const std::string& path, const std::string& defaultName,
                              int scopeRoot) {
        if (!entry.is_object()) return Fail(file, path, "expected an object entry {\"name\": ...}");
        Result<void> keys = CheckKeys(entry, file, path, false);
        if (!keys) return Error{keys.error()};
        std::string name = defaultName;
        if (const Json* n = json_view::Member(entry, "name")) {
            if (!n->is_string()) return Fail(file, Join(path, "name"), "expected a string");
            name = n->get<std::string>();
        }
        // Counted before the object is made, so number 100001 is refused without being created.
        if (++objectCount_ > kMaxObjects)
            return Fail(file, path,
                        "more than " + std::to_string(kMaxObjects) +
                            " objects in one scene or prefab copy (prefabs included)");
        GameObject* go = scene_.CreateObject(name, parent);
        // Must come before the steps below, which can fail: PrefabRoot finds the unfinished copy
        // through this pointer.
        if (scopeRoot >= 0) scopes_[scopeRoot].root = go;
        if (Result<void> r = Properties(*go, entry, file, path, false); !r) return Error{r.error()};
        if (const Json* list = json_view::Member(entry, "components")) {
            if (!list->is_array()) return Fail(file, Join(path, "components"), "expected a list");
            for (std::size_t i = 0; i < list->size(); ++i) {
                Result<void> r = NewComponent(*go, (*list)[i], file, Item(path, "components", i));
                if (!r) return Error{r.error()};
            }
        }
        if (const Json* list = json_view::Member(entry, "children")) {
            if (!list->is_array()) return Fail(file, Join(path, "children"), "expected a list");
            for (std::size_t i = 0; i < list->size(); ++i) {
                Result<GameObject*> r = Object((*list)[i], go, file, Item(path, "children", i));
                if (!r) return Error{r.error()};
            }
        }
        return go;
    }

    /// Tag, active flag and pose (and the name when `rename`).
    Result<void> Properties(GameObject& go, const Json& entry, const std::string& file,
                            const std::string& path, bool rename) {
        // Only the instance's own entry renames. Plain has already created its object under the
        // right name, and in a child entry of an override the name says which child to change.
        if (const Json* v = json_view::Member(entry, "name"); v && rename) {
            if (!v->is_string()) return Fail(file, Join(path, "name"), "expected a string");
            go.name = v->get<std::string>();
        }
        if (const Json* v = json_view::Member(entry, "tag")) {
            if (!v->is_string()) return Fail(file, Join(path, "tag"), "expected a string");
            go.tag = v->get<std::string>();
        }
        if (const Json* v = json_view::Member(entry, "active")) {
            if (!v->is_boolean()) return Fail(file, Join(path, "active"), "expected true or false");
            go.SetActive(v->get<bool>());
        }
        Vec3 value{0.0f};
        for (const char* key : {"position", "euler", "scale"}) {
            const Json* v = json_view::Member(entry, key);
            // A missing key leaves that part of the pose alone, so an override can move an object
            // without touching its rotation or scale.
            if (!v) continue;
            std::string err = FieldCodec<Vec3>::Read(*v, value, *this);
            if (!err.empty()) return Fail(file, Join(path, key), err);
            // The first letters p, e and s are enough to tell the three keys apart; another key in
            // the list above would need its own test.
            if (key[0] == 'p') {
                go.transform().SetLocalPosition(value);
            } else if (key[0] == 'e') {
                go.transform().SetLocalEulerAngles(value);
            } else {
                go.transform().SetLocalScale(value);
            }
        }
        return {};
    }

    // Returns null and fills the error, or returns the type and leaves the error as it was, so
    // callers must test the pointer.
    const TypeInfo* TypeOf(const Json& entry, const std::string& file, const std::string& path,
                           Error& error) {
        if (!entry.is_object()) {
            error = Fail(file, path, "expected a component entry {\"type\": \"Name\", ...}");
            return nullptr;
        }
        const Json* type = json_view::Member(entry, "type");
        if (!type || !type->is_string()) {
            error = Fail(file, Join(path, "type"), "expected the component's type name");
            return nullptr;
        }
        const TypeInfo* info = TypeRegistry::Get().Find(type->get<std::string>());
        if (!info)
            error = Fail(file, Join(path, "type"),
                         "unknown component type \"" + type->get<std::string>() + "\"");
        return info;
    }

    Result<void> NewComponent(GameObject& go, const Json& entry, const std::string& file,
                              const std::string& path) {
        Error error;
        const TypeInfo* type = TypeOf(entry, file, path, error);
        if (!type) return error;
        Component* c = go.AddComponent(*type);
        // Not replacing: a component just made has no earlier references to cancel.
        return Fields(*c, *type, entry, file, path, false);
    }

    Result<void> Fields(Component& c, const TypeInfo& type, const Json& entry,
                        const std::string& file, const std::string& path, bool replacing) {
        // Json keeps an object's members sorted by key, so fields are set in that order and not in
        // the order of the file.
        for (const auto& [key, value] : entry.items()) {
            if (key == "type") continue;
            const std::string fieldPath = Join(path, key);
            // Fields are tried before "enabled", so a component that describes a field of that
            // name receives the value itself.
            if (const FieldInfo* field = type.FindField(key)) {
                const std::string fieldName = type.name + "." + key;
                // A field set again (an override) drops the references its earlier value
                // asked for: they may point into a list the new value has replaced.
                if (replacing)
                    for (Pending& p : pending_)
                        if (p.component == &c && p.field == fieldName) p.cancelled = true;
                // Tells DeferReference whose field is being read. A template field may start a
                // trial build during the read, but that uses a Builder of its own and leaves this
                // target alone.
                target_ = FieldTarget{&file, &c.gameObject(), &c, fieldName};
                std::string err = field->read(c, value, *this);
                target_ = {};
                if (!err.empty()) return Fail(file, fieldPath, err);
            } else if (key == "enabled") {
                if (!value.is_boolean()) return Fail(file, fieldPath, "expected true or false");
                c.SetEnabled(value.get<bool>());
            } else {
                return Fail(file, fieldPath, type.name + " has no field \"" + key + "\"");
            }
        }
        return {};
    }

    /// Merges an instance entry (or a child entry of one) onto built objects.
    Result<void> Override(GameObject& go, const Json& entry, const std::string& file,
                          const std::string& path, bool rename) {
        if (Result<void> r = Properties(go, entry, file, path, rename); !r) return r;
        if (const Json* list = json_view::Member(entry, "components")) {
            if (!list->is_array()) return Fail(file, Join(path, "components"), "expected a list");
            // The n-th entry of a type merges onto the n-th component of that type.
            std::map<const TypeInfo*, std::size_t> seen;
            for (std::size_t i = 0; i < list->size(); ++i) {
                const std::string itemPath = Item(path, "components", i);
                Error error;
                const TypeInfo* type = TypeOf((*list)[i], file, itemPath, error);
                if (!type) return error;
                // Counts the entries of this type so far. With components A, B, A and three
                // entries for A, nth runs 0, 1, 2: the first two entries meet the two existing
                // ones, the third finds none and a new A is added.
                const std::size_t nth = seen[type]++;
                Component* target = nullptr;
                std::size_t count = 0;
                for (const auto& c : go.components()) {
                    if (&c->type() != type) continue;
                    if (count++ == nth) {
                        target = c.get();
                        break;
                    }
                }
                // Must be noted before the next line, after which target is set in either case.
                const bool replacing = target != nullptr;
                if (!target) target = go.AddComponent(*type);
                Result<void> r = Fields(*target, *type, (*list)[i], file, itemPath, replacing);
                if (!r) return r;
            }
        }
        if (const Json* list = json_view::Member(entry, "children")) {
            if (!list->is_array()) return Fail(file, Join(path, "children"), "expected a list");
            for (std::size_t i = 0; i < list->size(); ++i) {
                const Json& child = (*list)[i];
                const std::string childPath = Item(path, "children", i);
                if (!child.is_object())
                    return Fail(file, childPath, "expected an object entry {\"name\": ...}");
                // A child entry with "prefab" is not matched against the existing children: it
                // places a further instance under this object.
                if (child.contains("prefab")) {
                    Result<GameObject*> r = Object(child, &go, file, childPath);
                    if (!r) return Error{r.error()};
                    continue;
                }
                const Json* name = json_view::Member(child, "name");
                if (!name || !name->is_string())
                    return Fail(file, Join(childPath, "name"),
                                "expected the name (or path) of the prefab's child to change");
                // Override does not check keys itself. Instance has done it for the top entry, so
                // each child entry has to be checked here.
                if (Result<void> keys = CheckKeys(child, file, childPath, false); !keys)
                    return keys;
                // An existing child is changed in place, down through its own children. Without a
                // match the entry describes a new child, which Plain builds in full.
                if (GameObject* existing = go.FindChild(name->get<std::string>())) {
                    Result<void> r = Override(*existing, child, file, childPath, false);
                    if (!r) return r;
                } else {
                    Result<GameObject*> r = Plain(child, &go, file, childPath, "GameObject", -1);
                    if (!r) return Error{r.error()};
                }
            }
        }
        return {};
    }

    /// Inside a prefab a path is looked up from its root first (innermost prefab out),
    /// then from the scene root.
    GameObject* Lookup(const std::string& path, int scope) const {
        // A reference made outside any prefab has scope -1, skips this loop and goes straight to
        // the scene.
        for (int s = scope; s >= 0; s = scopes_[s].outer) {
            const Scope& sc = scopes_[s];
            if (!sc.root || !sc.root->alive()) continue;
            if (path == "." || path == sc.fileRootName) return sc.root;
            if (GameObject* found = sc.root->FindChild(path)) return found;
            // A path may begin with the root's own name: with root "Car", "Car/Wheel" is tried
            // again as "Wheel" below that root.
            if (path.starts_with(sc.fileRootName + "/"))
                if (GameObject* found = sc.root->FindChild(path.substr(sc.fileRootName.size() + 1)))
                    return found;
        }
        return scene_.FindPath(path);
    }

    Scene& scene_;
    std::shared_ptr<PrefabLibrary> prefabs_;
    // Only grows: queued references use these entries by index after their prefab is finished.
    std::vector<Scope> scopes_;
    int scope_ = -1;
    std::vector<Pending> pending_;
    FieldTarget target_;
    std::vector<std::string> prefabStack_;
    int depth_ = 0;
    std::size_t objectCount_ = 0;
};

/// A prefab file as a template: each Build makes a fresh copy of its objects.
class JsonPrefabSource final : public PrefabSource {
public:
    JsonPrefabSource(std::shared_ptr<const PrefabFile> file, std::shared_ptr<PrefabLibrary> prefabs)
        : file_(std::move(file)), prefabs_(std::move(prefabs)) {}

    // A new Builder gives each copy its own limits, scopes and references, while the parsed file
    // is shared and only read. Returns null on failure, when PrefabRoot has already destroyed what
    // was built.
    GameObject* Build(Scene& scene, GameObject* parent) const override {
        Builder builder(scene, prefabs_);
        Result<GameObject*> root = builder.PrefabRoot(*file_, parent, nullptr, file_->path, "");
        if (!root) {
            // Checked when it was loaded, so only a file changed since then gets here.
            Log::Line(root.error());
            return nullptr;
        }
        builder.ResolveReferences();
        return root.value();
    }
    std::string name() const override { return file_->name; }

private:
    // Shared ownership keeps the parsed JSON alive as long as any template made from it.
    std::shared_ptr<const PrefabFile> file_;
    std::shared_ptr<PrefabLibrary> prefabs_;
};

// Called for template fields; an empty string means success. The leading :: picks the free
// function, as the plain name would mean this method.
std::string Builder::LoadPrefab(const std::string& name, Prefab& out) {
    Result<Prefab> prefab = ::LoadPrefab(name, prefabs_);
    if (!prefab) return prefab.error();
    out = prefab.value();
    return {};
}

/// The prefab names a value mentions, each once, into `names`.
void PrefabNames(const Json& value, std::set<std::string>& seen, std::vector<std::string>& names) {
    // Walks lists and objects alike, so it finds prefabs placed as children as well as those named
    // in component fields.
    if (value.is_array()) {
        for (const Json& item : value) PrefabNames(item, seen, names);
        return;
    }
    if (!value.is_object()) return;
    if (const Json* name = json_view::Member(value, "prefab"); name && name->is_string())
        if (seen.insert(name->get<std::string>()).second) names.push_back(name->get<std::string>());
    for (const auto& [key, item] : value.items())
        if (item.is_structured()) PrefabNames(item, seen, names);
}

/// Reads ahead every prefab file a scene entry names, and those they name, so the build on
/// the main thread finds them parsed. Errors are left for the build to report with their
/// JSON path. Files are taken one after another (not file inside file), so a long chain of
/// prefabs costs no stack.
void ReadAhead(const Json& value, PrefabLibrary& prefabs) {
    std::set<std::string> seen;
    std::vector<std::string> names;
    PrefabNames(value, seen, names);
    // The list grows while it is walked, so it needs an index and a fresh size() each round. If a
    // names b and b names a, the list becomes a, b and ends there, because seen stops the second
    // a.
    for (std::size_t i = 0; i < names.size(); ++i) {
        Result<std::shared_ptr<const PrefabFile>> file = prefabs.Get(names[i]);
        if (file) PrefabNames(*file.value()->root, seen, names);
    }
}

}  // namespace

namespace {
// Takes the result by value so the tree can be moved into the source, and passes a read or parse
// error straight on.
Result<SceneSource> CheckScene(Result<Json> parsed, const std::string& path,
                               PrefabLibrary& prefabs) {
    if (!parsed) return Error{parsed.error()};
    const Json& root = parsed.value();
    if (!root.is_object())
        return Fail(path, "", "expected a scene {\"name\": ..., \"objects\": [...]}");
    for (const auto& [key, value] : root.items()) {
        if (key != "name" && key != "objects" && key != "description")
            return Fail(path, key,
                        "unknown key \"" + key + "\" (expected name, description or objects)");
    }
    SceneSource source;
    source.path = path;
    // The file's name stands in when the scene gives none of its own.
    source.name = FileStem(path);
    if (const Json* name = json_view::Member(root, "name")) {
        if (!name->is_string()) return Fail(path, "name", "expected a string");
        source.name = name->get<std::string>();
    }
    const Json* objects = json_view::Member(root, "objects");
    if (!objects || !objects->is_array())
        return Fail(path, "objects", "expected a list of object entries");
    // Has to come before the move below, as objects points into the tree still held by parsed.
    ReadAhead(*objects, prefabs);
    source.root = std::make_shared<const Json>(std::move(parsed.value()));
    return source;
}

}  // namespace

// Reads no scene file: path serves the error messages, the default name and the source's path.
Result<SceneSource> ParseScene(std::string_view text, const std::string& path,
                               PrefabLibrary& prefabs) {
    return CheckScene(ParseJson(text, path), path, prefabs);
}

Result<SceneSource> ReadSceneFile(const std::string& path, PrefabLibrary& prefabs) {
    return CheckScene(ReadJsonFile(path), path, prefabs);
}

// Returns the scene with its build still open, so the caller must call EndBuild, as
// LoadSceneFromFile does. On an error the half-built scene is destroyed with its owner.
Result<std::unique_ptr<Scene>> BuildScene(const SceneSource& source,
                                          const std::shared_ptr<PrefabLibrary>& prefabs,
                                          int buildIndex) {
    auto scene = std::make_unique<Scene>(source.name);
    scene->path = source.path;
    scene->buildIndex = buildIndex;
    scene->BeginBuild();
    // One Builder for all top entries, so references between them resolve and the object limit
    // covers the whole scene.
    Builder builder(*scene, prefabs);
    const Json& objects = (*source.root)["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Result<GameObject*> r =
            builder.Object(objects[i], nullptr, source.path, Item("", "objects", i));
        if (!r) return Error{r.error()};
    }
    builder.ResolveReferences();
    return scene;
}

Result<std::unique_ptr<Scene>> LoadSceneFromFile(const std::string& path,
                                                 const std::shared_ptr<PrefabLibrary>& prefabs,
                                                 int buildIndex) {
    Result<SceneSource> source = ReadSceneFile(path, *prefabs);
    if (!source) return Error{source.error()};
    Result<std::unique_ptr<Scene>> scene = BuildScene(source.value(), prefabs, buildIndex);
    // Only a complete scene ends its build; a failed one is returned as the error.
    if (scene) scene.value()->EndBuild();
    return scene;
}

// The first successful load of a name includes a trial build; later ones find it marked and skip
// that. The trial reads template fields through Builder::LoadPrefab, which comes back here for the
// prefabs they name.
Result<Prefab> LoadPrefab(const std::string& name, const std::shared_ptr<PrefabLibrary>& prefabs) {
    Result<std::shared_ptr<const PrefabFile>> file = prefabs->Get(name);
    if (!file) return Error{file.error()};
    if (!prefabs->checked(name)) {
        // A template that names itself, directly or through others, would make copies
        // that make copies without end once the game runs.
        if (prefabs->checksUnderWay() >= kMaxPrefabDepth)
            return Error{"templates nested deeper than " + std::to_string(kMaxPrefabDepth) +
                         " levels at prefab \"" + name + "\""};
        // If "smoke" has a field {"prefab": "smoke"}, its trial build calls this function again
        // while "smoke" is still being checked, and the inner call stops here.
        if (!prefabs->BeginCheck(name))
            return Error{"prefab \"" + name + "\" contains itself through a template field"};
        // Built once into a scratch scene whose set-up never runs, so a broken prefab is
        // reported while its scene loads rather than when a copy is first made.
        Scene scratch("prefab check");
        // No EndBuild follows, which is what keeps the set-up of the scratch objects from running.
        scratch.BeginBuild();
        Builder builder(scratch, prefabs);
        builder.logUnresolved = false;
        Result<GameObject*> root =
            builder.PrefabRoot(*file.value(), nullptr, nullptr, file.value()->path, "");
        // Done before the result is looked at: a name left in the set after a failure would be
        // reported as containing itself on the next load.
        prefabs->EndCheck(name);
        if (!root) return Error{root.error()};
        // Marked only after success, so a prefab that failed is built and reported again when next
        // asked for.
        prefabs->MarkChecked(name);
    }
    return Prefab(std::make_shared<JsonPrefabSource>(file.value(), prefabs));
}
