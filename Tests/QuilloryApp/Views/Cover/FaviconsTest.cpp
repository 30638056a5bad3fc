#include "Fixtures/QtPrinters.h"
#include "QuilloryApp/Views/Cover/LoopbackOrigin.h"
#include "TestLoop.h"
#include "Views/Cover/Favicons.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// An origin whose "/favicon.ico" answers with the reply given.
std::unique_ptr<LoopbackOrigin> iconOrigin(int status, QByteArray type, QByteArray body)
{
    auto origin = std::make_unique<LoopbackOrigin>();
    origin->replies.insert("/favicon.ico", LoopbackOrigin::Reply{status, std::move(type), std::move(body)});
    return origin;
}

QByteArray png(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

std::optional<QImage> fetch(const QString &host)
{
    return TestLoop::awaitTask(Favicons::icon(QStringLiteral("http"), host));
}

TEST(Favicons, AnIconIsFetchedOnceWithTheBrowsersUserAgent)
{
    const auto origin = iconOrigin(200, "image/png", png(32));
    const std::optional<QImage> first = fetch(origin->host());
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->isNull());
    EXPECT_EQ(first->deviceIndependentSize(), QSizeF(16, 16));
    ASSERT_EQ(origin->requests.size(), 1);
    EXPECT_TRUE(origin->requests.first().startsWith("GET /favicon.ico HTTP/1.1\r\n"));
    EXPECT_TRUE(origin->requests.first().contains(QByteArray("\r\nUser-Agent: ") + Favicons::userAgent + "\r\n"));
    const std::optional<QImage> again = fetch(origin->host());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(origin->requests.size(), 1);
}

TEST(Favicons, WhatIsNoSmallIconGivesNoneAndIsAskedForAgain)
{
    const struct {
        const char *name;
        int status;
        QByteArray type;
        QByteArray body;
    } cases[] = {
        {"not found", 404, "image/png", png(16)},
        {"a body over 256 KiB", 200, "image/x-icon", QByteArray(300 * 1024, 'x')},
        {"a picture of 1024 by 1024", 200, "image/png", png(1024)},
        {"a page", 200, "text/html", "<!doctype html><title>x</title>"},
        {"another status", 203, "image/png", png(16)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto origin = iconOrigin(c.status, c.type, c.body);
        EXPECT_EQ(fetch(origin->host()), std::nullopt);
        EXPECT_EQ(fetch(origin->host()), std::nullopt);
        EXPECT_EQ(origin->requests.size(), 2);
    }
}

TEST(Favicons, APictureIsMeasuredBeforeItIsDecoded)
{
    EXPECT_TRUE(Favicons::decode(png(256)).has_value());
    EXPECT_FALSE(Favicons::decode(png(257)).has_value());
    EXPECT_FALSE(Favicons::decode(QByteArray("GIF89a")).has_value());
    EXPECT_FALSE(Favicons::decode(QByteArray()).has_value());
}

TEST(Favicons, AnAddressThatCannotBeMadeGivesNone)
{
    EXPECT_EQ(fetch(QStringLiteral("exa mple")), std::nullopt);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
