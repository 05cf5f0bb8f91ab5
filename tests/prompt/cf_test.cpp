#include <gtest/gtest.h>

#include "prompt/prompt.h"
#include "tests/support/child.h"

namespace {

struct cf_case {
    const char* fmt;
    int code;
};

const cf_case CF_CASES[] = {
    {"c", CF_CHAR},
    {"s", CF_STRING},
    {"hd", CF_SHORT},
    {"hu", CF_USHORT},
    {"d", CF_INT},
    {"i", CF_INT},
    {"u", CF_UINT},
    {"ld", CF_LONG},
    {"lu", CF_ULONG},
    {"f", CF_FLOAT},
    {"e", CF_FLOAT},
    {"G", CF_FLOAT},
    {"lf", CF_DOUBLE},
    {"Le", CF_DOUBLE},
    {"%10.4lf", CF_DOUBLE},
    {"l", CF_STRING},
    {"L", CF_STRING},
    {"lx", CF_STRING},
    {"h", -3},
    {"hl", -1},
    {"", -1},
    {"q", -1},
    {"hf", CF_LONG},
    {"hlf", CF_FLOAT},
    {"hld", CF_INT},
    {"lf cm", CF_CHAR},
    {"lf sec", CF_CHAR},
    {"lf deg", CF_DOUBLE},
    {"du", CF_UINT},
    {"df", CF_FLOAT},
    {"ulf", CF_DOUBLE},
    {"hlu", CF_UINT},
    {nullptr, -1},  // a null format code names no kind
};

TEST(cf, classification_table) {
    for (const cf_case& c : CF_CASES) {
        console_capture console;
        const char* shown = c.fmt ? c.fmt : "(null)";
        EXPECT_EQ(c.code, cf(c.fmt)) << '"' << shown << '"';
        EXPECT_EQ(c.code < 0 ? "cf ERROR\r\n" : "", console.out()) << '"' << shown << '"';
    }
}

}  // namespace
