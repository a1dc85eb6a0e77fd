/*
 * Checks two scope helpers: RunThen, which calls a body and then a cleanup, and TRestorer, which
 * changes a variable for the length of a scope. The tests count the cleanup's runs and look at the
 * variable after a normal end and after an exception.
 */
#include "Cleanup.h"

#include "SysUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(RunThen, RunsAfterOnceWhetherTheBodyEndsOrRaises)
{
    int afters = 0;
    EXPECT_EQ(RunThen([] { return 7; }, [&] { ++afters; }), 7);
    EXPECT_EQ(afters, 1);
    // A lambda that only throws would deduce void, so the int result is spelled out to keep
    // testing a body that returns a value.
    EXPECT_THROW(RunThen([]() -> int { throw Exception("body"); }, [&] { ++afters; }), Exception);
    EXPECT_EQ(afters, 2);
}

// A raising cleanup is the point of RunThen: its exception goes on, also
// over the body's, and it runs once only.
TEST(RunThen, TheCleanupsExceptionGoesOn)
{
    int afters = 0;
    auto failingAfter = [&] {
        ++afters;
        throw Exception("after");
    };
    for (const bool bodyRaises : {false, true}) {
        afters = 0;
        try {
            RunThen(
                [&] {
                    if (bodyRaises)
                        throw Exception("body");
                },
                failingAfter);
            FAIL() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "after") << bodyRaises;
        }
        EXPECT_EQ(afters, 1) << bodyRaises;
    }
}

TEST(Restorer, GivesTheOldValueBackAlsoOnAnException)
{
    String text = "old";
    {
        TRestorer<String> restorer(text, "new");
        EXPECT_EQ(text, "new");
    }
    EXPECT_EQ(text, "old");
    try {
        TRestorer restorer(text, String("new"));
        throw Exception("failed");
    } catch (const Exception&) {
    }
    EXPECT_EQ(text, "old");
}

} // namespace
