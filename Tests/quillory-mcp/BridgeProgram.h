#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

// The real quillory-mcp program run the way an agent host runs it: a reduced environment that
// passes only a home folder and a search path.
struct BridgeProgram {
    QString program = QStringLiteral(QUILLORY_MCP_PROGRAM);
    QString home;

    // A fresh home folder under the test's scratch folder.
    static BridgeProgram fresh();

    QProcessEnvironment environment() const;
    // Where the bridge looks for the application's socket and defaults in that environment.
    QString socketPath(bool demo = false) const;
    QString defaultsPath() const;

    struct Run {
        QByteArray output;
        QByteArray errors;
        int status = -1;
    };
    // Feeds input, closes standard input and waits for the program to end.
    Run run(const QByteArray &input, const QStringList &arguments = {}) const;
};
