#pragma once

#include "platform/Error.h"

#include <QList>

#include <memory>

class Album;

//! What a store request gives, whichever catalogue service answered: the
//! albums of its answer, or the error that the answer stands for (then no
//! albums).
struct StoreAnswer {
    QList<std::shared_ptr<Album>> albums;
    ErrorPtr error;
};
