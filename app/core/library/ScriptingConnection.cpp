/*
 * Gives the abstract transport's virtual destructor its out-of-line definition.
 */
#include "ScriptingConnection.h"

ScriptingConnection::~ScriptingConnection() = default;
