#pragma once

#include <QByteArray>

//! Makes large made-up catalogues (same shape as catalogue.json) for
//! benchmarks. The same count always gives the same catalogue.
namespace CatalogueGenerator {
QByteArray json(int albumCount);
}
