#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

//! What a slot of ScriptingService knows of the call it answers: what
//! QDBusContext gives an object that QtDBus calls itself. ScriptingGate calls
//! the service instead, once it has judged the call on the bus's own thread.
class ScriptingCallContext
{
public:
    //! The call under way, while a Scope holds it.
    struct Call
    {
        QDBusMessage message;
        QDBusConnection connection;
        //! Answered by the slot itself: an error sent, or a reply it sends later.
        bool answered = false;
    };

    //! Makes `call` the one the context's slots see, until it ends.
    class Scope
    {
    public:
        Scope(ScriptingCallContext *context, Call *call);
        ~Scope();
        Q_DISABLE_COPY_MOVE(Scope)

    private:
        ScriptingCallContext *m_context = nullptr;
        Call *m_outer = nullptr;
    };

protected:
    bool calledFromDBus() const { return m_call != nullptr; }
    //! Only while calledFromDBus().
    const QDBusMessage &message() const;
    QDBusConnection connection() const;
    //! The slot answers later, through message() and connection().
    void setDelayedReply(bool delayed) const;
    //! Answers with this error in place of the slot's return value.
    void sendErrorReply(const QString &name, const QString &text) const;

private:
    Call *m_call = nullptr;
};
