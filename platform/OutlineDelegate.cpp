/*
 * Anchors the delegate interface's vtable through its out-of-line destructor.
 */
#include "OutlineDelegate.h"

OutlineDelegate::~OutlineDelegate() = default;
