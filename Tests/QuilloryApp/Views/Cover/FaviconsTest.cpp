#include "CoverSites.h"
#include "Fixtures/QtPrinters.h"
#include "TestLoop.h"
#include "Views/Cover/Favicons.h"

#include <QImageReader>
#include <gtest/gtest.h>

#include <functional>

namespace QUILLORY_UNITY_ID {

namespace {

QByteArray png(int side)
{
    return CoverSites::png(side, Qt::blue);
}

void putLittle(QByteArray &bytes, quint32 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.append(char(value >> (8 * i) & 0xff));
}

// An icon file of one picture whose directory entry claims `claimed` pixels square.
QByteArray iconFile(int claimed, const QByteArray &picture, quint32 offset = 22)
{
    QByteArray bytes;
    putLittle(bytes, 0, 2);
    putLittle(bytes, 1, 2);
    putLittle(bytes, 1, 2);
    bytes.append(char(claimed & 0xff)).append(char(claimed & 0xff)).append('\0').append('\0');
    putLittle(bytes, 1, 2);
    putLittle(bytes, 32, 2);
    putLittle(bytes, quint32(picture.size()), 4);
    putLittle(bytes, offset, 4);
    return bytes + picture;
}

std::optional<QImage> fetch(const QString &host)
{
    return TestLoop::awaitTask(Favicons::icon(QStringLiteral("https"), host), 30000);
}

TEST(Favicons, AnIconIsFetchedOnceThroughTheProxyWithTheBrowsersUserAgent)
{
    CoverSites &sites = CoverSites::shared();
    const QString host = QStringLiteral("icon.test");
    sites.set(host, "/favicon.ico", {200, "image/png", png(32)});
    const std::optional<QImage> first = fetch(host);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->isNull());
    EXPECT_EQ(first->deviceIndependentSize(), QSizeF(16, 16));
    EXPECT_TRUE(sites.tunnels().contains(host));
    QList<CoverSites::Request> asked;
    for (const CoverSites::Request &request : sites.requests()) {
        if (request.host == host)
            asked.append(request);
    }
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().head.startsWith("GET /favicon.ico HTTP/1.1\r\n"));
    EXPECT_TRUE(asked.first().head.contains(QByteArray("\r\nUser-Agent: ") + Favicons::userAgent + "\r\n"));
    const std::optional<QImage> again = fetch(host);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(sites.paths(host).size(), 1);
}

TEST(Favicons, WhatIsNoSmallIconGivesNoneAndIsAskedForAgain)
{
    CoverSites &sites = CoverSites::shared();
    const QString host = QStringLiteral("noicon.test");
    const struct {
        const char *name;
        CoverSites::Reply reply;
    } cases[] = {
        {"not found", {404, "image/png", png(16)}},
        {"a body over 256 KiB", {200, "image/x-icon", QByteArray(300 * 1024, 'x')}},
        {"a picture of 1024 by 1024", {200, "image/png", png(1024)}},
        {"a page", {200, "text/html", "<!doctype html><title>x</title>"}},
        {"another status", {203, "image/png", png(16)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sites.set(host, "/favicon.ico", c.reply);
        const qsizetype before = sites.paths(host).size();
        EXPECT_EQ(fetch(host), std::nullopt);
        EXPECT_EQ(fetch(host), std::nullopt);
        EXPECT_EQ(sites.paths(host).size(), before + 2);
    }
}

TEST(Favicons, APictureIsMeasuredBeforeItIsDecoded)
{
    EXPECT_TRUE(Favicons::decode(png(256)).has_value());
    EXPECT_FALSE(Favicons::decode(png(257)).has_value());
    EXPECT_FALSE(Favicons::decode(QByteArray("GIF89a")).has_value());
    EXPECT_FALSE(Favicons::decode(QByteArray()).has_value());
}

QStringList *decoderMessages = nullptr;

// What the image decoders say while an icon is decoded.
QStringList messagesOf(const std::function<void()> &work)
{
    QStringList messages;
    decoderMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        decoderMessages->append(text);
    });
    work();
    qInstallMessageHandler(previous);
    decoderMessages = nullptr;
    return messages;
}

TEST(Favicons, EveryPictureInAnIconFileIsMeasuredByItsOwnHeaderBeforeDecoding)
{
    EXPECT_TRUE(Favicons::decode(iconFile(16, png(16))).has_value());
    EXPECT_FALSE(Favicons::decode(iconFile(16, png(16), 4096)).has_value());

    // Decoding 1024 by 1024 pixels takes 4 MB: under a limit of 1 MB the decoder says so as
    // soon as it tries, which it must not.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    const QStringList messages = messagesOf([] { EXPECT_FALSE(Favicons::decode(iconFile(16, png(1024))).has_value()); });
    QImageReader::setAllocationLimit(limit);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(QLatin1Char('\n')));
}

TEST(Favicons, AnAddressThatCannotBeMadeGivesNone)
{
    EXPECT_EQ(fetch(QStringLiteral("exa mple")), std::nullopt);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
