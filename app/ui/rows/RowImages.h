#pragma once

#include <QImage>

//! The application's "Tick" image in the two forms the rows show, each made
//! once per process on first use. Null images when the resource is missing.
namespace RowImages {

//! The tick in its own colours.
const QImage &colouredTick();
//! The tick in light grey.
const QImage &greyTick();

}
