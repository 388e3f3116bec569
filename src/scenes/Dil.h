#pragma once
// The languages of the game's player-visible texts (captions, labels, panel titles):
// one string table per language, Turkish first (the game's own texts) and English.
// The language is a setting; on the first run the system locale picks it (a Turkish
// locale, or none at all, gives Turkish; any other gives English) and it is stored.
//
//     text->text = std::string(dil::Metin("basla"));  // "BAŞLA" or "START"

#include <string>
#include <string_view>
#include <vector>

namespace dil {

enum class Dil { Turkce = 0, Ingilizce = 1 };

/// "tr" or "en".
std::string_view Kod(Dil d);
/// The language of a locale name as the environment gives it ("tr_TR.UTF-8", "en_GB", "C").
Dil FromLocale(std::string_view locale);
/// The system's locale: LC_ALL, LC_MESSAGES, then LANG.
std::string SystemLocale();

/// The language in force: the stored setting, or on first run the system locale's, which
/// is then stored. An unknown stored code is logged once and reads as Turkish.
Dil Current();
void Set(Dil d);

/// The text of a key in a language; the key itself when the table has no such key.
std::string_view Metin(Dil d, std::string_view key);
/// The text of a key in the current language.
std::string_view Metin(std::string_view key);
/// Every key of the Turkish table (every other table must have the same keys).
std::vector<std::string_view> Keys(Dil d);

}  // namespace dil
