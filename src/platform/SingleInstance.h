#pragma once
// One running copy of the program: the first copy holds a lock file named
// after the program's title and listens on a local socket; a second copy finds
// the lock taken and asks the first, through the socket, to come forward.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the program (its title); the lock and socket are per user.
    explicit TSingleInstance(const QString& key, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // Takes the lock; true for the first copy, which then listens for requests.
    bool TryBecomeFirst();
    // A second copy asks the first to come forward; false when it cannot reach it.
    bool AskFirstToComeForward();
    bool IsFirst() const { return m_server != nullptr; }

Q_SIGNALS:
    // The first copy: another copy asked it to come forward.
    void comeForwardRequested();

private:
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
