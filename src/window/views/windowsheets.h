#pragma once

class PersonActions;
class SheetPresenter;

// The sheets whose content the main window makes for its sheet presenter: the welcome sheet, shown
// while onboarding says so and closed for good once dismissed; the import sheet; and the circle
// sheet, whose commit goes through the window's person actions.
namespace WindowSheets {

void install(SheetPresenter *sheets, PersonActions *actions);

} // namespace WindowSheets
