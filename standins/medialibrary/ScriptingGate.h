#pragma once

#include "RequestBudget.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QVariantList>

#include <memory>

class QDBusAbstractAdaptor;
class ScriptingCallContext;

//! The bus's way in to the scripting interface: every call to its object is
//! judged here, on QtDBus's own thread, before anything else holds it. A call
//! over the budget (RequestBudget) is refused at once, in words; one within it
//! is handed to the generated adaptor in the service's thread, which answers
//! it as the service's slot says (see ScriptingCallContext).
//!
//! So the service holds at most the budget, however fast clients send, and
//! libdbus never has to stop reading the connection: it would start it again
//! from the thread that frees the last call, which QtDBus cannot serve.
//! Lives on the thread of the connection's QDBusConnectionInterface: move it
//! there before registering it, and unregister it and let that thread finish
//! what it was handed before deleting it.
class ScriptingGate final : public QDBusVirtualObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScriptingGate)

public:
    //! `adaptor` is the interface's adaptor, a child of `context`'s object.
    ScriptingGate(QDBusAbstractAdaptor *adaptor, ScriptingCallContext *context, const QDBusConnection &bus,
                  RequestBudget::Limits limits = RequestBudget::DefaultLimits);
    ~ScriptingGate() override;

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    struct Method
    {
        QMetaMethod method;
        //! Of the arguments that come in; those after them are answered.
        QString signature;
        QList<QMetaType> outputs;
    };
    //! What the service needs of a call it has taken, shared with the calls handed over.
    struct Service
    {
        Service(QDBusAbstractAdaptor *adaptor, ScriptingCallContext *context, const QDBusConnection &bus,
                RequestBudget::Limits limits);

        QDBusAbstractAdaptor *adaptor = nullptr;
        ScriptingCallContext *context = nullptr;
        QDBusConnection bus;
        RequestBudget budget;
    };
    struct Call
    {
        QDBusMessage message;
        QMetaMethod method;
        QList<QMetaType> outputs;
        QVariantList arguments;
        qint64 bytes = 0;
    };

    //! In the adaptor's thread: the slot's answer, then the budget back.
    static void deliver(Service &service, const Call &call);
    void refuse(const QDBusMessage &message, RequestBudget::Verdict verdict, qint64 bytes) const;

    QString m_interface;
    QString m_introspection;
    QHash<QString, QList<Method>> m_methods;
    std::shared_ptr<Service> m_service;
};
