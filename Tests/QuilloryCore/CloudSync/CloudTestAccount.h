#pragma once

#include "CloudAccount.h"
#include "DavServer.h"
#include "Keychain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

// Signs this computer in to the share at url, as the test's user: the account file and the
// password in the keyring.
inline void signInTo(const QString &url, MemoryKeychain &keychain)
{
    QDir().mkpath(QFileInfo(CloudAccount::file()).path());
    QFile file(CloudAccount::file());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("url"), url}, {QStringLiteral("user"), DavServer::user}}).toJson());
    keychain.put({CloudAccount::keychainService, DavServer::user, QString(), QString(), DavServer::password});
}
