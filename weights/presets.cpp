/*
 * Keeps the built-in sample texts, one Russian and one English for each preset, and finds them by
 * id, by name or as a whole list. All three ways read one constant table, in which a row's
 * position is its PresetId value, so rows and ids must be reordered or extended together. The
 * texts are UTF-32 literals, the form WeightsFromSamples counts, and need no decoding. The table
 * and its texts are static, so the references and views handed out stay valid for the whole run.
 */
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "weights/weights.hpp"

namespace sorvane {
namespace {

// The first-name preset: 90 Russian and 190 English first names, each followed by CR LF.
// The odd spellings ("Averyv", "Nevaehv") are part of the preset's letter mix; keep them.
constexpr std::u32string_view kRussianNames =
    U"Александр\r\nАлексей\r\nАлёна\r\nАлина\r\nАлла\r\nАнастасия\r\nАнатолий\r\nАндрей\r\n"
    U"Анна\r\nАнтон\r\nАртём\r\nАртур\r\nБорис\r\nВадим\r\nВалентин\r\nВалерий\r\nВасилий\r\n"
    U"Вера\r\nВероника\r\nВиктор\r\nВиталий\r\nВладимир\r\nВладислав\r\nВячеслав\r\nГалина\r\n"
    U"Геннадий\r\nГеоргий\r\nГригорий\r\nДаниил\r\nДарья\r\nДенис\r\nДиана\r\nДмитрий\r\n"
    U"Евгений\r\nЕвдокия\r\nЕгор\r\nЕкатерина\r\nЕлена\r\nЕлизавета\r\nЗинаида\r\nЗоя\r\n"
    U"Иван\r\nИгорь\r\nИлья\r\nИнна\r\nИрина\r\nКирилл\r\nКлавдия\r\nКонстантин\r\nКристина\r\n"
    U"Ксения\r\nЛариса\r\nЛеонид\r\nЛидия\r\nЛилия\r\nЛюбовь\r\nЛюдмила\r\nМаксим\r\n"
    U"Маргарита\r\nМарина\r\nМария\r\nМихаил\r\nНадежда\r\nНаталья\r\nНикита\r\nНиколай\r\n"
    U"Нина\r\nОксана\r\nОлег\r\nОлеся\r\nОльга\r\nПавел\r\nПётр\r\nПолина\r\nРаиса\r\nРоман\r\n"
    U"Руслан\r\nСветлана\r\nСергей\r\nСофья\r\nСтанислав\r\nСтепан\r\nТамара\r\nТатьяна\r\n"
    U"Федор\r\nЭдуард\r\nЮлия\r\nЮрий\r\nЯна\r\nЯрослав\r\n";

// Only letter frequencies matter when such a text is counted: "Anna" adds two to A and two to N,
// since case is folded, while CR and LF land in the counter for other characters and change no
// weight. Adding, dropping or repeating a name therefore shifts the resulting weights. The view's
// length is found by scanning for a terminating null, so an embedded U+0000 would cut the list
// short.
constexpr std::u32string_view kEnglishNames =
    U"Aaliyah\r\nAaron\r\nAbigail\r\nAdam\r\nAddison\r\nAdeline\r\nAdrian\r\nAiden\r\n"
    U"Alexander\r\nAlice\r\nAllison\r\nAmelia\r\nAndrew\r\nAngel\r\nAnna\r\nAnthony\r\nAria\r\n"
    U"Ariana\r\nArianna\r\nAsher\r\nAubrey\r\nAudrey\r\nAurora\r\nAustin\r\nAutumn\r\nAva\r\n"
    U"Averyv\r\nAxel\r\nBella\r\nBenjamin\r\nBrayden\r\nBrielle\r\nBrooklyn\r\nBryson\r\n"
    U"Caleb\r\nCameron\r\nCamila\r\nCaroline\r\nCarson\r\nCarter\r\nCharles\r\nCharlotte\r\n"
    U"Chloe\r\nChristian\r\nChristopher\r\nClaire\r\nColton\r\nConnor\r\nCooper\r\nCora\r\n"
    U"Daniel\r\nDavid\r\nDelilah\r\nDominic\r\nDylan\r\nEaston\r\nEleanor\r\nEli\r\nEliana\r\n"
    U"Elias\r\nElijah\r\nElizabeth\r\nEllie\r\nEmery\r\nEmily\r\nEmma\r\nEthan\r\nEva\r\n"
    U"Evan\r\nEvelyn\r\nEverett\r\nEverly\r\nEzekiel\r\nEzra\r\nGabriel\r\nGenesis\r\n"
    U"Gianna\r\nGrace\r\nGrayson\r\nHailey\r\nHannah\r\nHarper\r\nHazel\r\nHelen\r\nHenry\r\n"
    U"Hudson\r\nHunter\r\nIan\r\nIsaac\r\nIsabella\r\nIsaiah\r\nIsla\r\nIvy\r\nJace\r\nJack\r\n"
    U"Jackson\r\nJacob\r\nJames\r\nJameson\r\nJason\r\nJaxon\r\nJayden\r\nJeremiah\r\nJohn\r\n"
    U"Jonathan\r\nJordan\r\nJose\r\nJoseph\r\nJoshua\r\nJosiah\r\nJulia\r\nJulian\r\nKayden\r\n"
    U"Kaylee\r\nKennedy\r\nKinsley\r\nLandon\r\nLayla\r\nLeah\r\nLeo\r\nLeonardo\r\nLevi\r\n"
    U"Liam\r\nLillian\r\nLily\r\nLincoln\r\nLogan\r\nLucas\r\nLucy\r\nLuke\r\nLuna\r\nLydia\r\n"
    U"Madeline\r\nMadison\r\nMason\r\nMateo\r\nMatthew\r\nMaverick\r\nMaya\r\nMia\r\n"
    U"Michael\r\nMila\r\nMiles\r\nNaomi\r\nNatalie\r\nNathan\r\nNevaehv\r\nNicholas\r\nNoah\r\n"
    U"Nolan\r\nNora\r\nNova\r\nOliver\r\nOlivia\r\nOwen\r\nPaisley\r\nParker\r\nPenelope\r\n"
    U"Piper\r\nQuinn\r\nRiley\r\nRobert\r\nRoman\r\nRuby\r\nRyan\r\nSadie\r\nSamantha\r\n"
    U"Samuel\r\nSantiago\r\nSarah\r\nSavannah\r\nSawyer\r\nScarlett\r\nSebastian\r\n"
    U"Serenity\r\nSkylar\r\nSofia\r\nSophie\r\nStella\r\nTheodore\r\nThomas\r\nValentina\r\n"
    U"Victoria\r\nViolet\r\nVivian\r\nWilliam\r\nWillow\r\nWyatt\r\nXavier\r\nZoe\r\n";

// In toolbar order, indexed by PresetId, with the names the command line and the library
// give them.
constexpr std::array<Preset, 5> kPresets = {{
    {"equal", U"аеёиоуыэюя\r\nъь\r\nбвгджзйклм\r\nнпрстфхцчшщ",
     U"aeiouy\r\nbcdfghjklm\r\nnpqrstvwxz"},
    {"names", kRussianNames, kEnglishNames},
    {"hiss", U"аеёиоуыэюя\r\nъь\r\nвжзйпстфхц\r\nчшщ", U"aeiouy\r\ncfhjpstvwz"},
    {"lala", U"аеёиоуыэюя\r\nл", U"aeiouy\r\nl"},
    {"zero", U"", U""},
}};

}  // namespace

// Returns the table's own row, not a copy.
const Preset& GetPreset(PresetId id) {
  // The bounds-checked at() throws std::out_of_range for an id cast from a number outside 0 to 4;
  // a negative one wraps to a huge index and throws too.
  return kPresets.at(static_cast<std::size_t>(id));
}

// Element i of the span is the preset whose id has the value i.
std::span<const Preset> Presets() {
  return kPresets;
}

// The match is exact and case-sensitive: "hiss" is found at index 2 and gives the id of value 2,
// but "Hiss" gives nothing.
std::optional<PresetId> PresetNamed(std::string_view name) {
  // The first match wins, so a second row with the same name could not be reached from here.
  for (std::size_t i = 0; i < kPresets.size(); ++i)
    if (kPresets[i].name == name) return static_cast<PresetId>(i);
  // An empty name ends here as well, as no row has one.
  return std::nullopt;
}

}  // namespace sorvane
