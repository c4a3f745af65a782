// docs/save_file.md tells the next developer what the save image holds; its
// record tables are checked here against the layout table that the save
// tests share (tests/lifecycle/save_layout.h), which the writer's record
// sizes hold in turn, so the notes cannot fall behind the code. A failure
// prints the tables as the notes must give them, ready to paste.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/lifecycle/save_layout.h"

namespace {

struct DocumentedRecord {
    const char* title;
    const ImageRecord& fields;
};

// The records in the order the notes give them.
std::vector<DocumentedRecord> documentedRecords() {
    return {
        {"version", versionRecord()},
        {"sage count", sageCountRecord()},
        {"sage", sageRecord()},
        {"potion or wand appearance", appearanceRecord()},
        {"ring or amulet appearance", accessoryAppearanceRecord()},
        {"learned skills", learnedSkillsRecord()},
        {"player", playerRecord()},
        {"item", itemRecord()},
        {"cell", cellRecord()},
        {"floor words", floorWordsRecord()},
        {"monster count", monsterCountRecord()},
        {"monster", monsterRecord()},
    };
}

// The heading and table rows of one record as the notes write them.
std::vector<std::string> recordLines(const DocumentedRecord& record) {
    std::vector<std::string> lines;
    lines.push_back("### " + std::string(record.title) + " (" + std::to_string(recordSize(record.fields)) + " bytes)");
    std::size_t offset = 0;
    for (const ImageField& field : record.fields) {
        lines.push_back("| " + std::to_string(offset) + " | " + std::to_string(field.width) + " | " + field.name +
                        " |");
        offset += field.width;
    }
    return lines;
}

std::string markdown(const std::vector<DocumentedRecord>& records) {
    std::string text;
    for (const DocumentedRecord& record : records) {
        const std::vector<std::string> lines = recordLines(record);
        text += lines.front() + "\n\n| offset | width | field |\n|---:|---:|---|\n";
        for (std::size_t i = 1; i < lines.size(); ++i) text += lines[i] + "\n";
        text += "\n";
    }
    return text;
}

TEST(SaveFileNotes, RecordTablesFollowTheImageLayout) {
    std::ifstream in(std::string(SKARN_SOURCE_DIR) + "/docs/save_file.md");
    ASSERT_TRUE(in) << "docs/save_file.md is missing";
    // Record headings ("### sage (20 bytes)") and field rows ("| 8 | 4 |
    // floor |"); the prose and the other tables of the notes are left alone.
    const std::regex heading(R"(^### .* \(\d+ bytes\)$)");
    const std::regex fieldRow(R"(^\| \d+ \| \d+ \| .* \|$)");
    std::vector<std::string> documented;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_match(line, heading) || std::regex_match(line, fieldRow)) documented.push_back(line);
    }
    std::vector<std::string> expected;
    for (const DocumentedRecord& record : documentedRecords()) {
        for (const std::string& line : recordLines(record)) expected.push_back(line);
    }
    EXPECT_EQ(documented, expected) << "docs/save_file.md's record tables must read:\n\n"
                                    << markdown(documentedRecords());
}

}  // namespace
