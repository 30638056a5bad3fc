#pragma once

#include "Agent/LineBuffer.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The texts an agent host shows when a tool call cannot reach the application.
namespace LinkText {
inline const QString off = QStringLiteral("Agent connect is off. Turn it on in Quillory ▸ Settings ▸ Agents.");
inline const QString demoNotRunning = QStringLiteral("The Quillory demo isn't running.");
inline const QString notOpen = QStringLiteral("Quillory isn't open. Open it and try again.");
inline const QString unavailable = QStringLiteral("Quillory isn't available right now.");
inline const QString unreadable = QStringLiteral("That request could not be read.");
inline const QString unconfirmed =
    QStringLiteral("Quillory didn't confirm this call, so it may or may not have been done. Check before trying again.");
} // namespace LinkText

// The bridge's one connection to the application's agent socket: opened on the first tool
// call, kept across calls, and reopened (starting the application when it is not running and
// agent connect is on) after it fails.
class AgentLink {
public:
    struct Outcome {
        QString text;
        bool error = false;
        // The text as the reply wrote it, the content of a JSON string without its quotes,
        // when that is byte for byte how the bridge writes the text too; empty otherwise. It
        // saves reading the text apart and writing it again.
        QByteArray written;
        // Outcomes are the same by what they say, however the text came.
        bool operator==(const Outcome &other) const { return text == other.text && error == other.error; }
    };

    // What the link asks of the world around it; tests put their own in.
    struct Hooks {
        std::function<bool()> switchedOn;        // agent connect counts as on
        std::function<bool()> appRunning;        // an application instance is running
        std::function<void()> startApp;          // start it in the background, return when handed off
        std::function<void(int milliseconds)> pause;
    };

    static constexpr int connectAttempts = 40;
    static constexpr int connectPause = 250; // ms after each failed attempt after a start
    static constexpr int retryPause = 200;   // ms before the second attempt of a call
    static constexpr int receiveTimeout = 60000;
    static constexpr qsizetype readSize = 65536;
    static constexpr qsizetype replyLimit = 16 * 1024 * 1024;

    AgentLink(QString socketPath, bool demo, Hooks hooks);
    ~AgentLink();
    AgentLink(const AgentLink &) = delete;
    AgentLink &operator=(const AgentLink &) = delete;

    // Runs one tool in the application under the agent's name. Every failure comes back as
    // an error text for the agent.
    Outcome call(const QString &tool, const QJsonObject &arguments, const QString &agent);
    void close();
    bool connected() const { return fd >= 0; }

    // Tests shorten the wait for a reply.
    void setReceiveTimeout(int milliseconds) { timeout = milliseconds; }

    // The request as the application reads it: one compact JSON line, "/" written as "\/".
    static QByteArray requestLine(const QString &tool, const QJsonObject &arguments, const QString &agent);
    // The outcome a reply line carries; none when it is not a JSON object.
    static std::optional<Outcome> reply(const QByteArray &line);
    // The real world: the "agent.on" default, the instance lock, the application beside us.
    static Hooks systemHooks(bool demo);

private:
    std::optional<QString> ensure();
    bool connectOnce();
    bool stale();
    std::optional<QByteArray> readLine();

    QString socketPath;
    bool demo;
    Hooks hooks;
    int timeout = receiveTimeout;
    int fd = -1;
    LineBuffer pending;
    std::vector<char> buffer; // made on the first reply, kept for the next
};
