// The message and mail links formed from a person's handle.
#include "Fixtures/QtPrinters.h"
#include "Views/Parts/HandleLink.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

TEST(HandleLink, AHandleCanNeitherAddFieldsToTheLinkNorBreakIt)
{
    const struct {
        QString handle;
        std::optional<QString> message;
        std::optional<QString> mail;
    } cases[] = {
        {QStringLiteral("ann@example.com"), QStringLiteral("sms:ann@example.com"), QStringLiteral("mailto:ann@example.com")},
        {QStringLiteral("+14155550142"), QStringLiteral("sms:+14155550142"), QStringLiteral("mailto:+14155550142")},
        // A number written with blanks still forms a link.
        {QStringLiteral("+1 555 0100"), QStringLiteral("sms:+1%20555%200100"), QStringLiteral("mailto:+1%20555%200100")},
        {QStringLiteral("+1 (555) 123-4567"), QStringLiteral("sms:+1%20(555)%20123-4567"), QStringLiteral("mailto:+1%20(555)%20123-4567")},
        // "?", "&" and "#" would start the link's fields or its fragment.
        {QStringLiteral("a@b.c?cc=x"), QStringLiteral("sms:a@b.c%3Fcc=x"), QStringLiteral("mailto:a@b.c%3Fcc=x")},
        {QStringLiteral("a@b.c?attach=/etc/passwd"), QStringLiteral("sms:a@b.c%3Fattach=/etc/passwd"),
         QStringLiteral("mailto:a@b.c%3Fattach=/etc/passwd")},
        {QStringLiteral("a@b.c&cc=x@y.z#top"), QStringLiteral("sms:a@b.c%26cc=x@y.z%23top"), QStringLiteral("mailto:a@b.c%26cc=x@y.z%23top")},
        {QStringLiteral("+1555?body=hi"), QStringLiteral("sms:+1555%3Fbody=hi"), QStringLiteral("mailto:+1555%3Fbody=hi")},
        // A percent sign is the handle's own, not an escape.
        {QStringLiteral("a%3F@b.c"), QStringLiteral("sms:a%253F@b.c"), QStringLiteral("mailto:a%253F@b.c")},
        {QStringLiteral("zoë@example.com"), QStringLiteral("sms:zo%C3%AB@example.com"), QStringLiteral("mailto:zo%C3%AB@example.com")},
        // Control characters would smuggle header lines into a mail: no link at all.
        {QStringLiteral("a@b.c\r\nBcc: x@y.z"), std::nullopt, std::nullopt},
        {QStringLiteral("+1 555\n0100"), std::nullopt, std::nullopt},
        {QStringLiteral("a@b.c\tx"), std::nullopt, std::nullopt},
    };
    for (const auto &one : cases) {
        EXPECT_EQ(HandleLink::message(one.handle), one.message) << one.handle.toStdString();
        EXPECT_EQ(HandleLink::mail(one.handle), one.mail) << one.handle.toStdString();
    }
}

} // namespace QUILLORY_UNITY_ID
