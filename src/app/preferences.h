#pragma once
// Settings the frame changes itself: the interface language and what happens to sources.

#include <string>

#include "model/settings.h"

namespace tavrin::app {

struct App;

// Applies settings.Language: the translator's language, the window's title and button names,
// the file manager's menu titles.
void refreshLanguageSideEffects(App& app);
// The window's title and caption button names in the current language.
void nameWindow(App& app);
// Changes, saves and applies the language; every looked-up text changes with the next frame.
void setLanguage(App& app, const std::string& code);
// Changes and saves the delete behaviour; permanent deletion only asks for confirmation.
void setDeleteBehavior(App& app, DeleteBehavior value);

}  // namespace tavrin::app
