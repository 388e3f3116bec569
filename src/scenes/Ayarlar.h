#pragma once
// The player's settings: the settings-store keys of the game's own options (never one of
// the six profile keys), their ranges and defaults, and reading them safely. A value of
// the wrong type or out of range reads as the default; when asked to, the reader says so
// in one log line, and the stored value is left as it is until the player changes it.
//
//     const int size = ayarlar::Oku(ayarlar::KontrolBoyutu);       // 80..130, percent
//     ayarlar::Yaz(ayarlar::KontrolBoyutu, 110);

#include <array>
#include <string>

namespace ayarlar {

/// A whole-number setting: its key, default and inclusive range.
struct IntAyar {
    const char* name;
    int seed;
    int min;
    int max;
};
/// A setting from 0 to 1.
struct FloatAyar {
    const char* name;
    float seed;
    float min;
    float max;
};

/// Music volume, 0..1.
inline constexpr FloatAyar MuzikSesi{"AyarMuzikSesi", 0.8f, 0.0f, 1.0f};
/// Volume of every other sound, 0..1.
inline constexpr FloatAyar EfektSesi{"AyarEfektSesi", 1.0f, 0.0f, 1.0f};
/// Steering: 0 by the on-screen buttons, 1 by tilting the device.
inline constexpr IntAyar EgimleDireksiyon{"AyarEgimleDireksiyon", 0, 0, 1};
/// Size of the touch controls of the driving screen, percent.
inline constexpr IntAyar KontrolBoyutu{"AyarKontrolBoyutu", 100, 80, 130};
/// The frame-rate overlay: 1 shown, 0 hidden (players see it only if they ask).
inline constexpr IntAyar FPSGoster{"FPSGoster", 0, 0, 1};
/// Gas pedal: 0 throttle by how far up the pedal the finger is, 1 full throttle anywhere.
inline constexpr IntAyar TamGaz{"AyarTamGaz", 0, 0, 1};
/// Shadows of the sun: 1 on, 0 off.
inline constexpr IntAyar Golgeler{"AyarGolgeler", 1, 0, 1};
/// Edge smoothing: 1 on, 0 off.
inline constexpr IntAyar KenarYumusatma{"AyarKenarYumusatma", 1, 0, 1};
/// Resolution the 3D view is drawn at, percent of the screen's.
inline constexpr IntAyar CizimOlcegi{"AyarCizimOlcegi", 100, 50, 100};
/// The hint cards of the first drive already seen, one bit per card.
inline constexpr IntAyar GorulenIpuclari{"AyarGorulenIpuclari", 0, 0, 15};
/// The overhead map of the driving screen: 1 shown, 0 hidden.
inline constexpr IntAyar HaritaGoster{"AyarHaritaGoster", 1, 0, 1};
/// The ghost car of the track's best lap: 1 shown, 0 not.
inline constexpr IntAyar HayaletAraba{"AyarHayaletAraba", 0, 0, 1};
/// The language key ("tr" or "en"); missing until the first run picks one.
inline constexpr const char* kDil = "AyarDil";

/// Every key above, for the report and for the check that none is a profile key.
inline constexpr std::array<const char*, 13> kAllKeys{MuzikSesi.name,
                                                      EfektSesi.name,
                                                      EgimleDireksiyon.name,
                                                      KontrolBoyutu.name,
                                                      FPSGoster.name,
                                                      TamGaz.name,
                                                      Golgeler.name,
                                                      KenarYumusatma.name,
                                                      CizimOlcegi.name,
                                                      GorulenIpuclari.name,
                                                      HaritaGoster.name,
                                                      HayaletAraba.name,
                                                      kDil};

/// The stored value, or the default when the key is missing, of another type or out of
/// range; `report` logs the last two cases.
int Oku(const IntAyar& a, bool report = false);
float Oku(const FloatAyar& a, bool report = false);
/// Stores the value, clamped to the range.
void Yaz(const IntAyar& a, int value);
void Yaz(const FloatAyar& a, float value);

}  // namespace ayarlar
