#pragma once

#include "CommandLine.h"
#include "platform/DefaultsStore.h"
#include "preferences/Preferences.h"

#include <QTemporaryDir>

#include <memory>

//! The user's settings as sorrelby-cli uses them: read from the user's file
//! (its tag-saving behaviours and cover settings apply), with the command
//! line's store options on top, in a copy of its own, so that nothing of a
//! run is ever written to the user's file.
class CliSettings final
{
public:
    explicit CliSettings(const CommandLine &commandLine);
    Q_DISABLE_COPY_MOVE(CliSettings)

    //! False when no copy could be made; the run cannot go on.
    bool isValid() const { return m_preferences != nullptr; }
    Preferences &preferences() { return *m_preferences; }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<DefaultsStore> m_store;
    std::unique_ptr<Preferences> m_preferences;
};
