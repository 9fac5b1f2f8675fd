#include "PreferenceBindings.h"

#include <QCheckBox>
#include <QPointer>

#include "preferences/Preferences.h"

namespace PreferenceBindings {

std::function<void()> bindCheckBox(QCheckBox *button, Preferences *preferences, BoolGetter getter,
                                   BoolSetter setter, BoolNotifier changed)
{
    // clicked(), unlike toggled(), comes from the user alone, so following a
    // change made elsewhere never writes it back.
    QObject::connect(button, &QCheckBox::clicked, preferences, [preferences, setter](bool checked) {
        (preferences->*setter)(checked);
    });
    QObject::connect(preferences, changed, button, &QCheckBox::setChecked);
    const QPointer<QCheckBox> guarded(button);
    auto refresh = [guarded, preferences = QPointer<Preferences>(preferences), getter] {
        if (guarded && preferences)
            guarded->setChecked((preferences->*getter)());
    };
    refresh();
    return refresh;
}

}
