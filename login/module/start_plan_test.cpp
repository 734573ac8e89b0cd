// The module's start-up choice and the login result classes, natively and under Wine.
#include "login/module/start_plan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "login/module/login_result.h"

namespace {

using namespace Veldra;

// Checks the start-up decision over a table of settings and the sorting of signed result values.
// PlanStart() receives the known types as a function, so this set can take the place of the real
// table and no dialog is needed. The set's transparent comparison finds a string_view without
// building a string.
bool Known(std::string_view type) {
  static const std::set<std::string, std::less<>> kTypes = {"xl", "xy", "kx", "rr", "oa", "ww", "21",
                                                            "std", "36", "mf", "yy", "cq", "kw", "vg"};
  return kTypes.count(type) != 0;
}

TEST(StartPlan, ChoosesBetweenTheChooserAndARoute) {
  // The inner braces follow the field order of StartChoice: exclusive, its type, use_last_login,
  // the remembered type.
  struct Case { const char* name; StartChoice choice; bool show_chooser; const char* route; };
  const Case cases[] = {
      {"defaults: the chooser, no route", {0, "oa", 0, "oa"}, true, ""},
      {"exclusive known type", {1, "xl", 0, "oa"}, false, "xl"},
      {"exclusive unknown type: hidden chooser, no route", {1, "17", 1, "xy"}, false, ""},
      {"exclusive oa starts oa", {1, "oa", 0, "oa"}, false, "oa"},
      {"any non-zero exclusive", {-1, "kw", 0, "oa"}, false, "kw"},
      {"remembered oa is not restarted", {0, "xy", 1, "oa"}, true, ""},
      {"remembered xy restarts", {0, "oa", 1, "xy"}, true, "xy"},
      {"remembered but not remembering", {0, "oa", 0, "xy"}, true, ""},
      {"remembered type outside the table (gd)", {0, "oa", 1, "gd"}, true, ""},
      {"remembered OA in other case is a different, unknown type", {0, "oa", 1, "OA"}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StartPlan plan = PlanStart(c.choice, Known);
    EXPECT_EQ(c.show_chooser, plan.show_chooser);
    EXPECT_EQ(c.route, plan.route);
  }
  // An empty function object is allowed: it is tested before it is called, so each type counts as
  // unknown and even the exclusive "xl" gives no route.
  EXPECT_EQ("", PlanStart({1, "xl", 0, "oa"}, nullptr).route);
}

TEST(LoginResult, ZeroSucceedsPositiveFailsNegativeCancels) {
  EXPECT_EQ(LoginResult::kSucceeded, ClassifyLoginResult(0));
  EXPECT_EQ(LoginResult::kFailed, ClassifyLoginResult(1));
  // 127 and -128 are the ends of int8_t, so both signs are checked next to zero and at their
  // limits.
  EXPECT_EQ(LoginResult::kFailed, ClassifyLoginResult(127));
  EXPECT_EQ(LoginResult::kCancelled, ClassifyLoginResult(-1));
  EXPECT_EQ(LoginResult::kCancelled, ClassifyLoginResult(-128));
}

}  // namespace
