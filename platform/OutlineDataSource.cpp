/*
 * Anchors the data source interface's vtable through its out-of-line destructor.
 */
#include "OutlineDataSource.h"

OutlineDataSource::~OutlineDataSource() = default;
