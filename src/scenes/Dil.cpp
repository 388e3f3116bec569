/*
 * Finds texts by key in two constant tables and keeps the chosen language in the settings store,
 * not in a variable. Metin without a language asks Current, which reads the store on each call, so
 * a Set shows at the next lookup. Current can also write: it stores the locale's language on the
 * first run and replaces an unknown code. The returned views point into the constant tables, or at
 * the caller's own key when nothing matches.
 */
#include "scenes/Dil.h"

#include <cstdlib>
#include <utility>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "scenes/Ayarlar.h"

namespace dil {
namespace {

using Entry = std::pair<std::string_view, std::string_view>;

// The Turkish texts are the game's own; the English ones follow them key by key.
constexpr Entry kTurkce[] = {
    {"basla", "BAŞLA"},
    {"pist1", "PİST 1"},
    {"pist2", "PİST 2"},
    {"pist3", "PİST 3"},
    {"oyunalani", "OYUN ALANI"},
    {"pistsec", "PİST SEÇ"},
    {"garaj", "GARAJ"},
    {"ayarlar", "AYARLAR"},
    {"garajyakinda", "Garaj yakında açılıyor: araba, jant ve spoiler burada seçilecek."},
    {"geri", "GERİ"},
    {"kapat", "KAPAT"},
    {"duraklatildi", "DURAKLATILDI"},
    {"devam", "DEVAM"},
    {"yeniden", "YENİDEN BAŞLAT"},
    {"anamenu", "ANA MENÜ"},
    {"tekrarizle", "TEKRAR İZLE"},
    {"sonsurus", "SON SÜRÜŞÜ İZLE"},
    {"kamerakovalama", "TAKİP"},
    {"kameratampon", "TAMPON"},
    {"kameratv", "TV"},
    {"kameraserbest", "SERBEST"},
    {"yakitbitti", "YAKIT BİTTİ"},
    {"cekici", "ÇEKİCİ ÇAĞIR"},
    {"videoizle", "VİDEO İZLE: +2000"},
    {"muzik", "Müzik sesi"},
    {"efekt", "Efekt sesi"},
    {"direksiyon", "Direksiyon"},
    {"butonlar", "Butonlar"},
    {"egim", "Eğim"},
    {"kontrolboyutu", "Kontrol boyutu"},
    {"fps", "Kare hızı göster"},
    {"harita", "Harita"},
    {"hayalet", "Hayalet araba"},
    {"acik", "Açık"},
    {"kapali", "Kapalı"},
    {"gaz", "Gaz pedalı"},
    {"gazyol", "Basılan yere göre"},
    {"tamgaz", "Her yerde tam gaz"},
    {"dil", "Dil"},
    {"dilad", "Türkçe"},
    {"golge", "Gölgeler"},
    {"kenar", "Kenar yumuşatma"},
    {"olcek", "Çizim ölçeği"},
    {"ipucu1",
     "Sağdaki GAZ pedalında parmağın ne kadar yukarıdaysa o kadar gaz verirsin; FREN "
     "yanında. Soldaki oklarla direksiyonu çevir."},
    {"ipucu2", "Yakıt motor devriyle yanar. Yakıt istasyonunda durunca puanınla depo dolar."},
    {"ipucu3", "Drift, 180 üstü hız ve yoldaki hediyeler puan kazandırır."},
    {"ipucu4", "Araban takılırsa üstteki duraklat düğmesinden YENİDEN BAŞLAT ile piste dön."},
    {"ileri", "İLERİ"},
    {"gec", "GEÇ"},
    {"tur", "TUR"},
    {"eniyitur", "EN İYİ"},
};

// Must hold the same keys as the Turkish table. A key missing here does not fall back to the
// Turkish text; the player would see the key itself.
constexpr Entry kIngilizce[] = {
    {"basla", "START"},
    {"pist1", "TRACK 1"},
    {"pist2", "TRACK 2"},
    {"pist3", "TRACK 3"},
    {"oyunalani", "PLAYGROUND"},
    {"pistsec", "CHOOSE A TRACK"},
    {"garaj", "GARAGE"},
    {"ayarlar", "SETTINGS"},
    {"garajyakinda", "The garage opens soon: cars, wheels and spoilers will be chosen here."},
    {"geri", "BACK"},
    {"kapat", "CLOSE"},
    {"duraklatildi", "PAUSED"},
    {"devam", "RESUME"},
    {"yeniden", "RESTART"},
    {"anamenu", "MAIN MENU"},
    {"tekrarizle", "WATCH REPLAY"},
    {"sonsurus", "WATCH THE DRIVE"},
    {"kamerakovalama", "CHASE"},
    {"kameratampon", "BUMPER"},
    {"kameratv", "TV"},
    {"kameraserbest", "FREE"},
    {"yakitbitti", "OUT OF FUEL"},
    {"cekici", "CALL A TOW"},
    {"videoizle", "WATCH A VIDEO: +2000"},
    {"muzik", "Music volume"},
    {"efekt", "Effects volume"},
    {"direksiyon", "Steering"},
    {"butonlar", "Buttons"},
    {"egim", "Tilt"},
    {"kontrolboyutu", "Control size"},
    {"fps", "Show frame rate"},
    {"harita", "Map"},
    {"hayalet", "Ghost car"},
    {"acik", "On"},
    {"kapali", "Off"},
    {"gaz", "Gas pedal"},
    {"gazyol", "By how far up"},
    {"tamgaz", "Full throttle anywhere"},
    {"dil", "Language"},
    {"dilad", "English"},
    {"golge", "Shadows"},
    {"kenar", "Anti-aliasing"},
    {"olcek", "Render scale"},
    {"ipucu1",
     "The higher your finger on the GAS pedal (right), the more throttle; BRAKE is beside "
     "it. Steer with the arrows on the left."},
    {"ipucu2", "Fuel burns with engine speed. Stop in a fuel station to refill it for points."},
    {"ipucu3", "Drifts, speed above 180 and the gifts on the road earn points."},
    {"ipucu4", "Stuck or upside down? The pause button at the top has RESTART."},
    {"ileri", "NEXT"},
    {"gec", "SKIP"},
    {"tur", "LAP"},
    {"eniyitur", "BEST"},
};

// A linear search in which the first match wins, so a duplicate key later in a table is never
// reached. On a miss the result views the caller's string and is valid only as long as that string
// is.
template <std::size_t N>
std::string_view Lookup(const Entry (&table)[N], std::string_view key) {
    for (const Entry& e : table)
        if (e.first == key) return e.second;
    return key;
}

}  // namespace

// These codes are also what the store holds, so changing one would make Current treat stored
// settings as unknown.
std::string_view Kod(Dil d) {
    return d == Dil::Ingilizce ? "en" : "tr";
}

Dil FromLocale(std::string_view locale) {
    // These names say nothing about the player's language, so they count as no locale: "C.UTF-8"
    // gives Turkish, while "en_GB" goes on to the test below and gives English. The match is
    // case-sensitive, so "ca_ES" is not taken for "C".
    if (locale.empty() || locale == "C" || locale.starts_with("C.") || locale == "POSIX")
        return Dil::Turkce;
    return locale.starts_with("tr") ? Dil::Turkce : Dil::Ingilizce;
}

std::string SystemLocale() {
    // A variable that is set but empty is passed over: with LC_ALL="" and LANG="tr_TR.UTF-8" the
    // result is the value of LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return {};
}

Dil Current() {
    if (!SettingsStore::HasKey(ayarlar::kDil)) {
        const Dil first = FromLocale(SystemLocale());
        // Stored at once, so a later change of the system locale does not change the game's
        // language.
        Set(first);
        // Without a store (a bare engine) the locale decides every time.
        return first;
    }
    const std::string code = SettingsStore::GetString(ayarlar::kDil);
    if (code == "en") return Dil::Ingilizce;
    if (code != "tr") {
        Log::Line("Ayar " + std::string(ayarlar::kDil) + ": \"" + code +
                  "\" bilinmeyen dil, Türkçe kullanılıyor");
        // Overwriting the code is what keeps the log to one line: after "de" is replaced by "tr",
        // the next call finds a known code.
        Set(Dil::Turkce);
    }
    return Dil::Turkce;
}

void Set(Dil d) {
    SettingsStore::SetString(ayarlar::kDil, Kod(d));
}

std::string_view Metin(Dil d, std::string_view key) {
    return d == Dil::Ingilizce ? Lookup(kIngilizce, key) : Lookup(kTurkce, key);
}

std::string_view Metin(std::string_view key) {
    return Metin(Current(), key);
}

// In table order, with duplicates kept, so two languages' lists can be compared for missing keys.
std::vector<std::string_view> Keys(Dil d) {
    std::vector<std::string_view> out;
    if (d == Dil::Ingilizce) {
        for (const Entry& e : kIngilizce) out.push_back(e.first);
    } else {
        for (const Entry& e : kTurkce) out.push_back(e.first);
    }
    return out;
}

}  // namespace dil
