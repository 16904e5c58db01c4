// The legacy player table, checked from its bytes: 38 records of 102 bytes, each field
// terminated and zero-padded, with the counts of distinct vendors and classes it must hold.
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "drvsweep/legacy_players.h"
#include "sweep_pc.h"

namespace {

using drvsweep::kLegacyPlayers;

// The field's text; fails the test unless it is terminated and zero-padded to its size.
std::string Field(const char* field, size_t size) {
    const size_t length = strnlen(field, size);
    // A length below size means the terminator lies inside the field.
    EXPECT_LT(length, size);
    for (size_t i = length; i < size; ++i) EXPECT_EQ(field[i], '\0');
    return std::string(field, length);
}

bool IsBracedGuid(const std::string& text) {
    // A braced GUID is 38 characters: braces at 0 and 37, dashes at 9, 14, 19 and 24, and hex
    // digits everywhere else.
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
    for (size_t i = 1; i < 37; ++i) {
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        // The cast keeps isxdigit away from negative char values, for which its behaviour is
        // undefined.
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

TEST(LegacyPlayerTable, HoldsThirtyEightRecordsOfItsLayout) {
    // The array's total size pins both the record count and the 102-byte record width.
    ASSERT_EQ(sizeof kLegacyPlayers, 38u * 102u);
    const char* bytes = reinterpret_cast<const char*>(kLegacyPlayers);
    std::set<std::string> vendors, classes, uninstallKeys, products;
    std::map<std::string, int> recordsPerClass;
    size_t bracedUninstallKeys = 0;
    for (size_t r = 0; r < 38; ++r) {
        // The fields at offsets 0, 40, 80 and 90, with widths 40, 40, 10 and 12, fill exactly the
        // 102 bytes of a record.
        const char* record = bytes + r * 102;
        const std::string uninstall = Field(record + 0, 40);
        const std::string guid = Field(record + 40, 40);
        const std::string vendor = Field(record + 80, 10);
        const std::string product = Field(record + 90, 12);
        // Uninstall keys are 36 to 38 characters long, and only the 38-character ones can pass
        // IsBracedGuid.
        EXPECT_GE(uninstall.size(), 36u) << r;
        EXPECT_LE(uninstall.size(), 38u) << r;
        bracedUninstallKeys += IsBracedGuid(uninstall);
        EXPECT_TRUE(IsBracedGuid(guid)) << guid;
        EXPECT_EQ(vendor.size(), 8u) << r;
        EXPECT_GE(product.size(), 3u) << r;
        EXPECT_LE(product.size(), 11u) << r;
        vendors.insert(vendor);
        classes.insert(guid);
        uninstallKeys.insert(uninstall);
        products.insert(product);
        ++recordsPerClass[guid];
    }
    EXPECT_EQ(vendors.size(), 23u);
    EXPECT_EQ(classes.size(), 31u);
    EXPECT_EQ(uninstallKeys.size(), 38u);
    EXPECT_EQ(products.size(), 38u);
    EXPECT_GT(bracedUninstallKeys, 19u);  // mostly GUIDs in braces
    EXPECT_LT(bracedUninstallKeys, 38u);
    // At least two class GUIDs must each be shared by several records, on top of distinct classes
    // (31) being fewer than records (38).
    int sharedClasses = 0;
    for (const auto& entry : recordsPerClass) sharedClasses += entry.second > 1;
    EXPECT_GT(sharedClasses, 1);
}

TEST(LegacyPlayerTable, CorrectionsLeadWithTheCompany) {
    for (const drvsweep::NameCorrection& correction : drvsweep::kFoundNameCorrections) {
        const std::string from = correction.from, to = correction.to;
        ASSERT_GT(to.size(), from.size());
        EXPECT_EQ(to.substr(to.size() - from.size()), from);  // the company put in front
    }
    // The product key correction starts from the first corrected found name, tying the two tables
    // together.
    EXPECT_STREQ(drvsweep::kProductKeyCorrection.from, drvsweep::kFoundNameCorrections[0].to);
    const std::string longer = drvsweep::kExtraProductKeys.keys[0];
    const std::string parent = drvsweep::kExtraProductKeys.keys[1];
    // The first extra product key is the second one with \1.00.000 appended.
    EXPECT_EQ(longer, parent + "\\1.00.000");
}

}  // namespace
