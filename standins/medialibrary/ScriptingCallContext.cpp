/*
 * Lets a slot reach the call it is answering through a pointer that a Scope sets and puts back;
 * the accessors need such a Scope to be alive.
 */
#include "ScriptingCallContext.h"

#include <utility>

ScriptingCallContext::Scope::Scope(ScriptingCallContext *context, Call *call)
    : m_context(context)
    , m_outer(std::exchange(context->m_call, call))
{
}

ScriptingCallContext::Scope::~Scope()
{
    // Back to the outer call, or to null, so nested scopes have to end in the reverse order of
    // their start.
    m_context->m_call = m_outer;
}

const QDBusMessage &ScriptingCallContext::message() const
{
    Q_ASSERT(m_call);
    return m_call->message;
}

QDBusConnection ScriptingCallContext::connection() const
{
    Q_ASSERT(m_call);
    return m_call->connection;
}

void ScriptingCallContext::setDelayedReply(bool delayed) const
{
    Q_ASSERT(m_call);
    m_call->answered = delayed;
}

void ScriptingCallContext::sendErrorReply(const QString &name, const QString &text) const
{
    Q_ASSERT(m_call);
    m_call->answered = true;
    m_call->connection.send(m_call->message.createErrorReply(name, text));
}
