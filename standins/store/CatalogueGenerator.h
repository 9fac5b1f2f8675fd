#pragma once

#include <QByteArray>

//! Makes large made-up catalogues (same shape as catalogue.json) for
//! benchmarks. The same count always gives the same catalogue. Album ids
//! start at 200000, which has 200 songs; every artist name begins with "The".
namespace CatalogueGenerator {
QByteArray json(int albumCount);
}
