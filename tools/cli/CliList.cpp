// pelham-cli list FILE.tcf: the organisation of a clone data file, opened as the program
// opens it: categories with their groups, each group's names and channels with the number
// column's text, the frequency in MHz and the mode. --format tsv and --format json give
// every channel with every column of its group's sheet, for scripts and for git's textconv.

#include "CliCsvOptions.h"

#include "files/cmcCsvColumns.h"

#include "model/cmcFrequency.h"
#include "model/cmcNameText.h"
#include "model/cmcValueTables.h"
#include "model/datCh.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string ModeName(uint32_t mode) {
    return mode < values::ModeNames.size() ? std::string(values::ModeNames[mode]) : "?";
}

// A stored name as UTF-8 text, half-width katakana in the Japanese text mode.
std::string NameText(const std::string& field, bool japanese) {
    return cmcNameFieldText(field, japanese);
}

void ListGroup(cmcOrganisation& organisation, int group, bool japanese) {
    std::printf("  Group %d: %s\n", group,
                NameText(datLookup::GroupName(organisation.Image(), group), japanese).c_str());
    organisation.RecountNames(group);
    const int first = organisation.FirstChannelOfGroup(group);
    const int count = organisation.ChannelsOfGroup(group);
    datCh channel = organisation.Record();
    datCh name = organisation.Record();
    for (int position = 0; position < count; ++position) {
        channel.Load(datKind::Mch, first + position);
        std::printf("    %-7s %s  %-4s", organisation.ChannelNumberText(position, count).c_str(),
                    FormatMegahertz(channel.frequency).c_str(), ModeName(channel.mode).c_str());
        const int k = organisation.NameOfPosition(position);
        if (position == organisation.FirstPositionOfName(k)) {
            name.Load(datKind::Name, int(channel.nameIndex));
            std::printf("  \"%s\"", NameText(name.NameField(), japanese).c_str());
            if (Trimmed(name.NameNumberText()) != "")
                std::printf(" %s", Trimmed(name.NameNumberText()).c_str());
        }
        std::printf("\n");
    }
}

// One line of an export with tab-separated fields; a field that starts with a quote is
// quoted ("" inside it one quote), a quote elsewhere is text.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false, start = true;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const bool fieldStart = start;
        start = false;
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            fields.back() += line[++i];
        else if (c == '"' && (fieldStart || quoted))
            quoted = !quoted;
        else if (c == '\t' && !quoted)
            fields.emplace_back(), start = true;
        else
            fields.back() += c;
    }
    return fields;
}

// Every channel as a row of its group's sheet, the columns in the sheet's words: the
// header first, then the rows of every group in order.
std::vector<std::vector<std::string>> ChannelTable(CliDocument& document) {
    clsCsvWriteOptions options = CsvWriteOptions(document);
    options.separators = {'.', '\t'};
    options.lineEnd = "\n";
    std::vector<std::vector<std::string>> table;
    for (int group = 0; group < document.Organisation().GroupCount(); ++group) {
        std::istringstream lines(
            CsvExportText(document.Organisation(), csvkind::Mch, group, options));
        std::string line;
        for (bool header = true; std::getline(lines, line); header = false)
            if (!header || table.empty()) table.push_back(Fields(line));
    }
    return table;
}

std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void PrintTsv(const std::vector<std::vector<std::string>>& table) {
    for (const std::vector<std::string>& row : table) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c)
            line += (c ? "\t" : "") + row[c];
        std::printf("%s\n", line.c_str());
    }
}

// An array of channels, each an object keyed by the sheet's column headings.
void PrintJson(const std::vector<std::vector<std::string>>& table) {
    std::printf("[");
    for (size_t r = 1; r < table.size(); ++r) {
        std::printf("%s\n  {", r == 1 ? "" : ",");
        for (size_t c = 0; c < table[r].size() && c < table[0].size(); ++c)
            std::printf("%s%s: %s", c ? ", " : "", JsonText(table[0][c]).c_str(),
                        JsonText(table[r][c]).c_str());
        std::printf("}");
    }
    std::printf("%s]\n", table.size() > 1 ? "\n" : "");
}

int RunList(const CliArgs& args) {
    if (args.positional.size() != 1) return CliUsageError("list", "list takes one file");
    const std::string format = args.value("--format").value_or("text");
    if (format != "text" && format != "tsv" && format != "json")
        return CliUsageError("list", "--format takes text, tsv or json");
    CliDocument document;
    if (int code = document.Open(args, "list", args.positional[0]); code != 0) return code;
    if (format != "text") {
        const auto table = ChannelTable(document);
        format == "tsv" ? PrintTsv(table) : PrintJson(table);
        return Exit_Ok;
    }
    cmcOrganisation& organisation = document.Organisation();
    const cmcEeprom& image = document.Image();
    const bool japanese = document.JapaneseText();
    for (int category = 0; category < organisation.CategoryCount(); ++category) {
        std::printf("Category %d: %s\n", category,
                    NameText(datLookup::CategoryName(image, category), japanese).c_str());
        const int firstGroup = organisation.FirstGroupOfCategory(category);
        for (int i = 0; i < organisation.GroupsOfCategory(category); ++i)
            ListGroup(organisation, firstGroup + i, japanese);
    }
    std::printf("%d categories, %d groups, %d channels\n", organisation.CategoryCount(),
                organisation.GroupCount(), organisation.TotalChannels());
    return 0;
}

const CliRegistration registration(
    {"list", "FILE.tcf [--format text|tsv|json]", "--format=", RunList,
     "Lists the categories, groups, names and channels. --format tsv gives one line per\n"
     "channel with every column of its group's sheet (category, group, name, channel,\n"
     "frequency, mode, step, tones, ...) under a header line, --format json the same as an\n"
     "array of objects keyed by the column headings."});

} // namespace
