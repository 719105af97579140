#pragma once
// Which language the full game speaks, and its words read from the data
// folder (formats/Catalogue.h has the file's form).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "zandolin/formats/Catalogue.h"

namespace zandolin::shell {

// The setting when it names one, else the locale: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty, as the C library takes
// them. Each may be null.
[[nodiscard]] formats::Language ChooseLanguage(std::optional<formats::Language> setting, const char* lcAll,
                                               const char* lcMessages, const char* lang);
// The same from this process's environment.
[[nodiscard]] formats::Language ChooseLanguage(std::optional<formats::Language> setting);

// The words of language from lang/<code>.txt in dataFolder. Each broken line
// and a missing or unreadable file adds one message naming the file (and
// line); what is missing is English.
[[nodiscard]] formats::Words LoadWords(const std::filesystem::path& dataFolder, formats::Language language,
                                       std::vector<std::string>& messages);

}  // namespace zandolin::shell
