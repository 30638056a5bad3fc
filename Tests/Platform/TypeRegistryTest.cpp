/*
 * Looks up types by file extension and extensions by type, and asks whether one type conforms to
 * another. A lookup by extension is bound to a parent type and answers only if the type found
 * conforms to that parent; nullopt stands for no answer.
 */
#include "TypeRegistry.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

// Case does not matter, so JPEG finds public.jpeg.
TEST(TypeRegistryTest, ExtensionsFindTheirTypes)
{
    const struct {
        QString extension;
        // Narrows the answer: pdf is found under public.data but gives nothing under public.image.
        QString conformingTo;
        std::optional<QString> type;
    } cases[] = {
        {"pdf", "public.data", QString("com.adobe.pdf")},
        {"JPEG", "public.data", QString("public.jpeg")},
        {"docx", "public.data", QString("org.openxmlformats.wordprocessingml.document")},
        {"m4a", "public.audio", QString("com.apple.m4a-audio")},
        {"pdf", "public.image", std::nullopt},
        {"rtfd", "public.data", std::nullopt},
        {"nosuch", "public.data", std::nullopt},
        {"", "public.data", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypeRegistry::typeForExtension(c.extension, c.conformingTo), c.type) << c.extension.toStdString();
}

// Conformance passes up through several levels, never down, and a declared type conforms to
// itself. An undeclared one does not, even when both names are equal.
TEST(TypeRegistryTest, ConformanceFollowsTheTreeAndKnowsOnlyDeclaredTypes)
{
    const struct {
        QString type;
        QString parent;
        bool conforms;
    } cases[] = {
        {"public.heic", "public.image", true},
        {"public.heic", "public.data", true},
        {"public.mpeg-4", "public.movie", true},
        {"public.mp3", "public.movie", false},
        {"public.movie", "public.movie", true},
        {"public.data", "public.image", false},
        {"com.example.unknown", "com.example.unknown", false},
        {"not a type", "public.image", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypeRegistry::conforms(c.type, c.parent), c.conforms) << c.type.toStdString();
    EXPECT_TRUE(TypeRegistry::isDeclared("public.png"));
    EXPECT_FALSE(TypeRegistry::isDeclared("public.nonsense"));
}

TEST(TypeRegistryTest, ATypesPreferredExtensionIsItsFirst)
{
    EXPECT_EQ(TypeRegistry::preferredExtension("org.openxmlformats.wordprocessingml.document"), QStringLiteral("docx"));
    EXPECT_EQ(TypeRegistry::preferredExtension("public.jpeg"), QStringLiteral("jpg"));
    // Having no extension gives the same nullopt as being unknown.
    EXPECT_EQ(TypeRegistry::preferredExtension("public.image"), std::nullopt);
    EXPECT_EQ(TypeRegistry::preferredExtension("com.example.unknown"), std::nullopt);
}
} // namespace QUILLORY_UNITY_ID
