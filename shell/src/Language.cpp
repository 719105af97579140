/*
 * Chooses the language and loads its texts. ChooseLanguage takes the setting first, then the
 * locale variables, then English, and LoadWords reads that language's catalogue from the data
 * folder. A file that cannot be read still gives usable Words, with a message added for the
 * caller.
 */
#include "zandolin/shell/Language.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "zandolin/formats/ReadLimits.h"

namespace zandolin::shell {

formats::Language ChooseLanguage(std::optional<formats::Language> setting, const char* lcAll,
                                 const char* lcMessages, const char* lang) {
  if (setting) {
    return *setting;
  }
  // The first variable that is set and not empty decides alone: with LC_ALL=fr and LANG=de, LANG
  // is not looked at.
  for (const char* locale : {lcAll, lcMessages, lang}) {
    if (locale != nullptr && *locale != '\0') {
      return formats::LanguageOfLocale(locale);
    }
  }
  return formats::Language::English;
}

formats::Language ChooseLanguage(std::optional<formats::Language> setting) {
  return ChooseLanguage(setting, std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

formats::Words LoadWords(const std::filesystem::path& dataFolder, formats::Language language,
                         std::vector<std::string>& messages) {
  const std::string name = formats::CatalogueFileName(language);
  std::string bytes;
  std::string reason;
  const formats::BoundedRead read = formats::ReadBoundedFile(dataFolder / name, formats::kMaxSmallFileBytes,
                                                             "a language file", bytes, reason);
  if (read != formats::BoundedRead::Read) {
    // A missing file is named as such here; for other failures the reader's own reason is shown.
    messages.push_back(name + ": " + (read == formats::BoundedRead::Missing ? "missing" : reason) +
                       "; the English texts are used");
    return formats::Words(language, {});
  }
  formats::Catalogue catalogue = formats::Catalogue::Parse(bytes);
  // The list may already hold messages from elsewhere, so this marks where the file's own warnings
  // begin for LimitWarnings.
  const size_t first = messages.size();
  for (const formats::CatalogueWarning& w : catalogue.Warnings()) {
    messages.push_back(formats::DescribeCatalogueWarning(name, w));
  }
  formats::LimitWarnings(messages, first, name);
  return formats::Words(language, std::move(catalogue));
}

}  // namespace zandolin::shell
