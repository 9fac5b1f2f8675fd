#pragma once

#include <functional>

class Preferences;
class QCheckBox;

//! Ties a pane's controls to the settings of Preferences.
namespace PreferenceBindings {

using BoolGetter = bool (Preferences::*)() const;
using BoolSetter = void (Preferences::*)(bool);
using BoolNotifier = void (Preferences::*)(bool);

//! Shows the setting in the button, follows its NOTIFY signal and stores
//! each click at once. Returns what re-reads the setting into the button.
std::function<void()> bindCheckBox(QCheckBox *button, Preferences *preferences, BoolGetter getter,
                                   BoolSetter setter, BoolNotifier changed);

}
