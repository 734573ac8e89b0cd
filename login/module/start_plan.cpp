// The start-up's choice between the chooser and a preselected or remembered route.
#include "login/module/start_plan.h"

namespace Veldra {

StartPlan PlanStart(const StartChoice& choice, const std::function<bool(std::string_view)>& is_login_type) {
  const auto known = [&](const std::string& type) { return is_login_type && is_login_type(type); };
  StartPlan plan;
  if (choice.exclusive != 0) {
    plan.show_chooser = false;
    if (known(choice.exclusive_login_type)) plan.route = choice.exclusive_login_type;
    return plan;
  }
  plan.show_chooser = true;
  if (choice.use_last_login != 0 && choice.history_login_type != "oa" && known(choice.history_login_type)) {
    plan.route = choice.history_login_type;
  }
  return plan;
}

}  // namespace Veldra
