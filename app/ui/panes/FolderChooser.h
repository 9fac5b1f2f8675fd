#pragma once

#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

//! Called with the chosen folder, or none when the user declined.
using FolderChoiceHandler = std::function<void(std::optional<QUrl> folder)>;
//! Asks for a folder on behalf of a widget and returns at once; calls the
//! handler exactly once when the question ends. Tests answer it themselves.
using FolderChooser = std::function<void(QWidget *asking, FolderChoiceHandler handler)>;
