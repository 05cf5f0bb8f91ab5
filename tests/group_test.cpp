#include <gtest/gtest.h>

#include <cstring>

#include "prompt/vpr_internal.h"

namespace {

struct group_case {
    const char* before;
    bool eng;
    const char* after;
};

const group_case GROUP_CASES[] = {
    {"1234567", false, "1,234,567"},
    {"-1234567", false, "-1,234,567"},
    {"1234", false, "1,234"},
    {"123", false, "123"},
    {"12", false, "12"},
    {"-123", false, "-123"},
    {"-1234.5", false, "-1,234.5"},
    {"1234567.25", false, "1,234,567.25"},
    {"1234.5678", false, "1,234.5678"},
    {"0.75", false, "0.75"},
    {"-123.5", false, "-123.5"},
    {"4294967295", false, "4,294,967,295"},
    {"-2147483648", false, "-2,147,483,648"},
    {"65535", false, "65,535"},
    {"    1234", false, "    1,234"},
    {"00001234", false, "00,001,234"},
    {"1234 in", false, "1,234 in"},
    {"", false, ""},
    {"abc", false, "abc"},
    {"12.5 E3", true, "12.5 E3"},
    {"12 E3", true, "12 E3"},
    {"123 E-6", true, "123 E-6"},
    {"-450 E-9", true, "-450 E-9"},
    {"1000 E3", true, "1,000 E3"},
    {"-1000 E3", true, "-1,000 E3"},
    {"1234567890.123456789", false, "1,234,567,890.123456789"},
    {"123456789012345678901234567890123456789", false, "123,456,789,012,345,678,901,234,567,890"},
};

TEST(group, table) {
    for (const group_case& c : GROUP_CASES) {
        char buf[VPR_TEXT + 4];
        std::memset(buf, '#', sizeof buf);
        std::strcpy(buf, c.before);
        EXPECT_EQ(std::strlen(c.after), vpr_group(buf, std::strlen(buf), VPR_TEXT, c.eng));
        EXPECT_STREQ(c.after, buf) << '"' << c.before << '"';
        for (std::size_t i = VPR_TEXT; i < sizeof buf; ++i)
            EXPECT_EQ('#', buf[i]);
    }
}

}  // namespace
