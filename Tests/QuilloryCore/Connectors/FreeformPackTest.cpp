/*
 * Checks the helper shortcut from its making to its detection. The workflow is built as a map,
 * written out as a property list, signed and opened through the shortcuts program, and later
 * recognised by name in that program's listing. Shell scripts play the program and log their
 * arguments, so tests can count calls and see their order. The answer about installation is kept
 * for a short time, which makes the clock part of the state.
 */
#include "Clock.h"
#include "Connectors/FreeformPack.h"
#include "PlistValue.h"
#include "Connectors/ReadError.h"
#include "Connectors/TempFolder.h"
#include "Fixtures/FreeformHome.h"
#include "Fixtures/Programs.h"
#include "TestLoop.h"
#include "Support/TestMain.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// A value that is not a map yields an empty map here, so a malformed action shows up as a failed
// comparison and not as a crash.
QVariantMap parametersOf(const QVariant &action)
{
    return action.toMap().value(QStringLiteral("WFWorkflowActionParameters")).toMap();
}

// The form in which one action takes up the output of an earlier one. The link between them is the
// UUID, which must equal the UUID parameter of the action that produced the output.
QVariantMap reference(const QString &uuid, const QString &name)
{
    return {{QStringLiteral("OutputUUID"), uuid}, {QStringLiteral("Type"), QStringLiteral("ActionOutput")}, {QStringLiteral("OutputName"), name}};
}

// Text with values inserted: the string holds U+FFFC wherever a value goes, and the attachments
// map says which value belongs at which "{start, length}" range.
QVariantMap tokenText(const QString &string, const QVariantMap &attachments)
{
    return {{QStringLiteral("Value"), QVariantMap{{QStringLiteral("string"), string}, {QStringLiteral("attachmentsByRange"), attachments}}},
            {QStringLiteral("WFSerializationType"), QStringLiteral("WFTextTokenString")}};
}

// A log that was never written reads as no lines, and the newline at the end adds no empty entry,
// so the size is the number of calls logged.
QStringList lines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// AllEntries covers folders as well as files, so a working folder left behind by an offer is found
// even when it is empty.
QStringList helperFolders()
{
    return QDir(TempFolder::ensurePath()).entryList({QStringLiteral("freeform-helper-*")}, QDir::AllEntries | QDir::NoDotAndDotDot);
}

} // namespace

TEST(FreeformPack, WorkflowParsesBackWithItsSixActions)
{
    const std::optional<QVariant> parsed = PlistValue::parse(FreeformPack::unsignedData());
    ASSERT_TRUE(parsed);
    const QVariantMap workflow = parsed->toMap();
    EXPECT_EQ(workflow, FreeformPack::workflow());
    // Two builds must give the same bytes, which rules out random identifiers or times in the
    // workflow.
    EXPECT_EQ(FreeformPack::unsignedData(), FreeformPack::unsignedData());

    // The identifiers are spelled out and not taken from actionUUID, so a change in that function
    // is noticed here.
    const QString u1 = QStringLiteral("5155494C-4C4F-5259-8000-000000000001");
    const QString u2 = QStringLiteral("5155494C-4C4F-5259-8000-000000000002");
    const QString u3 = QStringLiteral("5155494C-4C4F-5259-8000-000000000003");
    const QString u4 = QStringLiteral("5155494C-4C4F-5259-8000-000000000004");
    const QString u5 = QStringLiteral("5155494C-4C4F-5259-8000-000000000005");
    const QVariantList actions = workflow.value(QStringLiteral("WFWorkflowActions")).toList();
    // Later checks index up to actions[5], so a shorter list has to stop the test.
    ASSERT_EQ(actions.size(), 6);
    QStringList identifiers, uuids;
    for (const QVariant &action : actions) {
        identifiers << action.toMap().value(QStringLiteral("WFWorkflowActionIdentifier")).toString();
        uuids << parametersOf(action).value(QStringLiteral("UUID")).toString();
    }
    // The actions form a chain: the input becomes a dictionary, its title entry names the new
    // board, links are detected, and a text made of link and board is returned as output.
    EXPECT_EQ(identifiers, (QStringList{QStringLiteral("is.workflow.actions.detect.dictionary"), QStringLiteral("is.workflow.actions.getvalueforkey"),
                                        QStringLiteral("com.apple.freeform.CRLCreateBoardIntent"), QStringLiteral("is.workflow.actions.detect.link"),
                                        QStringLiteral("is.workflow.actions.gettext"), QStringLiteral("is.workflow.actions.output")}));
    EXPECT_EQ(uuids, (QStringList{u1, u2, u3, u4, u5, QString()}));
    // The list above shows an empty string both for a missing UUID and for an empty one; this
    // check insists that the key is absent.
    EXPECT_FALSE(parametersOf(actions[5]).contains(QStringLiteral("UUID")));

    // The first action reads what was passed to the shortcut itself, so it carries the type
    // ExtensionInput and no reference to another action.
    const QVariantMap input{{QStringLiteral("Value"), QVariantMap{{QStringLiteral("Type"), QStringLiteral("ExtensionInput")}}},
                            {QStringLiteral("WFSerializationType"), QStringLiteral("WFTextTokenAttachment")}};
    EXPECT_EQ(parametersOf(actions[0]), (QVariantMap{{QStringLiteral("UUID"), u1}, {QStringLiteral("WFInput"), input}}));
    EXPECT_EQ(parametersOf(actions[1]),
              (QVariantMap{{QStringLiteral("UUID"), u2},
                           {QStringLiteral("WFDictionaryKey"), QStringLiteral("title")},
                           {QStringLiteral("WFInput"), QVariantMap{{QStringLiteral("Value"), reference(u1, QStringLiteral("Dictionary"))},
                                                                   {QStringLiteral("WFSerializationType"), QStringLiteral("WFTextTokenAttachment")}}}}));
    const QVariantMap create = parametersOf(actions[2]);
    // The title is a lone placeholder at offset 0 bound to the output of the second action, so the
    // board takes the name sent in the JSON input.
    EXPECT_EQ(create.value(QStringLiteral("title")).toMap(),
              tokenText(QStringLiteral("\uFFFC"), {{QStringLiteral("{0, 1}"), reference(u2, QStringLiteral("Dictionary Value"))}}));
    // Creating a board must not bring Freeform to the front.
    EXPECT_EQ(create.value(QStringLiteral("OpenWhenRun")), QVariant(false));
    EXPECT_EQ(create.value(QStringLiteral("AppIntentDescriptor")).toMap(),
              (QVariantMap{{QStringLiteral("TeamIdentifier"), QStringLiteral("0000000000")},
                           {QStringLiteral("BundleIdentifier"), QStringLiteral("com.apple.freeform")},
                           {QStringLiteral("Name"), QStringLiteral("Freeform")},
                           {QStringLiteral("AppIntentIdentifier"), QStringLiteral("CRLCreateBoardIntent")},
                           {QStringLiteral("ActionRequiresAppInstallation"), true}}));
    // Link, tab, name: the line format that FreeformPack::parse reads. The placeholders stand at
    // offsets 0 and 2 because the tab takes offset 1, so both the order and the separator must
    // stay in step with the parser.
    EXPECT_EQ(parametersOf(actions[4]).value(QStringLiteral("WFTextActionText")).toMap(),
              tokenText(QStringLiteral("\uFFFC\t\uFFFC"),
                        {{QStringLiteral("{0, 1}"), reference(u4, QStringLiteral("URLs"))}, {QStringLiteral("{2, 1}"), reference(u3, QStringLiteral("Board"))}}));
    EXPECT_EQ(parametersOf(actions[5]),
              (QVariantMap{{QStringLiteral("WFOutput"), tokenText(QStringLiteral("\uFFFC"), {{QStringLiteral("{0, 1}"), reference(u5, QStringLiteral("Text"))}})},
                           {QStringLiteral("WFNoOutputSurfaceBehavior"), QStringLiteral("Respond")}}));

    // The top level, the client version falling back because this machine has no shortcuts app.
    EXPECT_EQ(workflow.value(QStringLiteral("WFWorkflowClientVersion")), QVariant(QStringLiteral("5114.0.6.204")));
    EXPECT_EQ(workflow.value(QStringLiteral("WFWorkflowMinimumClientVersion")), QVariant(qint64(900)));
    EXPECT_EQ(workflow.value(QStringLiteral("WFWorkflowMinimumClientVersionString")), QVariant(QStringLiteral("900")));
    EXPECT_EQ(workflow.value(QStringLiteral("WFWorkflowIcon")).toMap(),
              (QVariantMap{{QStringLiteral("WFWorkflowIconStartColor"), qint64(0x3871DEFF)}}));
    EXPECT_EQ(workflow.value(QStringLiteral("WFWorkflowInputContentItemClasses")).toStringList(),
              (QStringList{QStringLiteral("WFGenericFileContentItem"), QStringLiteral("WFStringContentItem")}));
    EXPECT_EQ(workflow.value(QStringLiteral("WFWorkflowOutputContentItemClasses")).toStringList(), QStringList{QStringLiteral("WFStringContentItem")});
    // The comparison is with an empty list inside a QVariant, so a missing key fails too.
    for (const char *empty : {"WFWorkflowImportQuestions", "WFWorkflowTypes", "WFQuickActionSurfaces"})
        EXPECT_EQ(workflow.value(QLatin1String(empty)), QVariant(QVariantList())) << empty;
    EXPECT_EQ(workflow.value(QStringLiteral("WFWorkflowHasShortcutInputVariables")), QVariant(true));
    EXPECT_EQ(workflow.value(QStringLiteral("WFWorkflowHasOutputFallback")), QVariant(false));
    // The twelve keys are the eleven checked above and the actions list, so any key added to the
    // workflow fails here until it gets a check of its own.
    EXPECT_EQ(workflow.size(), 12);
}

TEST(FreeformPack, RangeKeysCountUtf16Units)
{
    const FreeformPack::Output board{FreeformPack::actionUUID(3), QStringLiteral("Board")};
    const QVariantMap custom{{QStringLiteral("Type"), QStringLiteral("Custom")}};
    // The emoji takes two UTF-16 units and the space one, so the board's placeholder is at 3, the
    // é at 4 and the second placeholder at 5. Counting characters would give 2 and 4 and bind the
    // values to the wrong places. An Output is turned into a reference, while a plain map is
    // attached as it is.
    const QVariantMap token = FreeformPack::Token::text({QStringLiteral("\U0001F600 "), board, QStringLiteral("é"), custom});
    EXPECT_EQ(token, tokenText(QStringLiteral("\U0001F600 \uFFFCé\uFFFC"),
                               {{QStringLiteral("{3, 1}"), reference(FreeformPack::actionUUID(3), QStringLiteral("Board"))},
                                {QStringLiteral("{5, 1}"), custom}}));
    // The number is written in hexadecimal and padded to twelve digits, so 12 ends in C and not in
    // 12.
    EXPECT_EQ(FreeformPack::actionUUID(12), QStringLiteral("5155494C-4C4F-5259-8000-00000000000C"));
}

TEST(FreeformPack, ClientVersionFromTheShortcutsInformationFile)
{
    const QString folder = TestMain::scratch() + QStringLiteral("/shortcuts-info");
    QDir().mkpath(folder);
    // Writes the values as a binary property list and returns the path. The file closes when the
    // lambda returns, so its content is complete before clientVersion opens it.
    const auto write = [&](const QString &name, const QVariantMap &values) {
        QFile file(folder + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(PlistValue::binary(values));
        return file.fileName();
    };
    EXPECT_EQ(FreeformPack::clientVersion(write(QStringLiteral("good.plist"), {{QStringLiteral("CFBundleVersion"), QStringLiteral("3600.0.1")}})),
              QStringLiteral("3600.0.1"));
    // An empty version counts as none, and so does a number in place of text below, even though it
    // could be converted.
    EXPECT_EQ(FreeformPack::clientVersion(write(QStringLiteral("empty.plist"), {{QStringLiteral("CFBundleVersion"), QString()}})),
              FreeformPack::fallbackClientVersion);
    EXPECT_EQ(FreeformPack::clientVersion(write(QStringLiteral("number.plist"), {{QStringLiteral("CFBundleVersion"), qint64(3600)}})),
              FreeformPack::fallbackClientVersion);
    EXPECT_EQ(FreeformPack::clientVersion(folder + QStringLiteral("/missing.plist")), FreeformPack::fallbackClientVersion);
    // Without an argument the default location is read, which does not exist on the test machine.
    EXPECT_EQ(FreeformPack::clientVersion(), FreeformPack::fallbackClientVersion);
}

TEST(FreeformPack, InstalledReadsTheListingExactly)
{
    Fixtures::FreeformHome home;
    // A line must equal the name once its outer spaces and tabs are gone: longer lines, other case
    // and a doubled inner space do not count. A matching listing is also ignored when the tool
    // exits with a failure.
    const struct {
        const char *listing;
        int status;
        bool installed;
    } cases[] = {
        {"Quillory for Freeform\n", 0, true},
        {"Other\n\n \tQuillory for Freeform\t \nMore\n", 0, true},
        {"My Quillory for Freeform copy\n", 0, false},
        {"quillory for freeform\n", 0, false},
        {"Quillory  for Freeform\n", 0, false},
        {"", 0, false},
        {"Quillory for Freeform\n", 1, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        // Newlines become \n escapes, which printf turns back. The listing serves as printf's
        // format and passes through a second arg call, so a case must not contain a percent sign
        // or a single quote.
        const QString listing = Fixtures::shellTool(QStringLiteral("listing%1").arg(n++), QStringLiteral("printf '%1'; exit %2")
                                                                                                .arg(QString::fromUtf8(c.listing).replace(QLatin1Char('\n'), QStringLiteral("\\n")))
                                                                                                .arg(c.status));
        home.useTool(listing);
        EXPECT_EQ(FreeformPack::installed(), c.installed) << c.listing;
    }
    // A tool that cannot be started means not installed, without an exception.
    home.useTool(QStringLiteral("/no/such/tool"));
    EXPECT_FALSE(FreeformPack::installed());
}

TEST(FreeformPack, InstalledKeepsItsAnswerForAShortTime)
{
    Fixtures::FreeformHome home;
    VirtualClock clock(Date{5000});
    ScopedClock scoped(clock);
    const QString log = home.tree.path(QStringLiteral("calls"));
    // Each call appends one line, so the log length shows whether an answer came from the tool or
    // was kept from before.
    home.useTool(Fixtures::shellTool(QStringLiteral("counting"), QStringLiteral("echo \"$1\" >> '%1'; echo 'Quillory for Freeform'").arg(log)));

    EXPECT_TRUE(FreeformPack::installed());
    clock.advance(9);
    EXPECT_TRUE(FreeformPack::installed());
    EXPECT_EQ(lines(log).size(), 1);
    // Nine seconds after the first call the kept answer still served; at exactly ten it has
    // expired and the tool is asked again.
    clock.advance(1);
    EXPECT_TRUE(FreeformPack::installed());
    EXPECT_EQ(lines(log).size(), 2);
    // A clock set back does not stretch an old answer.
    clock.set(Date{4000});
    // The last answer dates from 5010 and the clock now says 4000, an age of -1010. A plain check
    // for less than ten seconds would keep that answer for a long time.
    EXPECT_TRUE(FreeformPack::installed());
    EXPECT_EQ(lines(log).size(), 3);
}

TEST(FreeformPack, OfferSignsAndHandsTheHelperOver)
{
    Fixtures::FreeformHome home;
    EXPECT_FALSE(FreeformPack::installed());
    TestLoop::awaitTask(FreeformPack::offer());
    // The tool said no moments ago, and that answer must not outlive the offer.
    EXPECT_TRUE(FreeformPack::installed());
    EXPECT_TRUE(helperFolders().isEmpty());
}

TEST(FreeformPack, OfferTriesTheSecondSigningModeOnlyWhenTheFirstLeavesNoFile)
{
    Fixtures::FreeformHome home;
    const QString tool = Fixtures::shortcutsTool();
    const QString log = home.tree.path(QStringLiteral("calls"));
    // Logs the arguments, refuses calls whose first and third argument match a shell pattern, and
    // passes the rest to the real test tool. For "sign --mode anyone" the text matched is "sign
    // anyone". A pattern with a space needs its own quotes, or the case statement would not parse.
    const auto wrapper = [&](const QString &name, const QString &refused) {
        return Fixtures::shellTool(name, QStringLiteral("echo \"$*\" >> '%1'\n"
                                                        "case \"$1 $3\" in %2) echo refused >&2; exit 1;; esac\n"
                                                        "exec '%3' \"$@\"")
                                             .arg(log, refused, tool));
    };

    // The text matched has a space in it, so the pattern none refuses nothing.
    home.useTool(wrapper(QStringLiteral("signs-anyone"), QStringLiteral("none")));
    TestLoop::awaitTask(FreeformPack::offer());
    QStringList calls = lines(log);
    // One signing and one opening: a first mode that works must not be followed by the second.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls[0].startsWith(QStringLiteral("sign --mode anyone --input "))) << calls[0].toStdString();
    EXPECT_TRUE(calls[1].startsWith(QStringLiteral("open "))) << calls[1].toStdString();
    EXPECT_TRUE(FreeformPack::installed());

    // The scripts append to a shared log, so it is removed before each round to keep the counts
    // separate.
    QFile::remove(log);
    home.useTool(wrapper(QStringLiteral("refuses-anyone"), QStringLiteral("'sign anyone'")));
    TestLoop::awaitTask(FreeformPack::offer());
    calls = lines(log);
    // The helper is already installed from the first round, yet the offer signs and opens again.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_TRUE(calls[0].startsWith(QStringLiteral("sign --mode anyone ")));
    EXPECT_TRUE(calls[1].startsWith(QStringLiteral("sign --mode people-who-know-me ")));
    EXPECT_TRUE(calls[2].startsWith(QStringLiteral("open ")));

    QFile::remove(log);
    // The unquoted star matches both signing modes, but not open.
    home.useTool(wrapper(QStringLiteral("refuses-both"), QStringLiteral("sign*")));
    try {
        TestLoop::awaitTask(FreeformPack::offer());
        ADD_FAILURE() << "no failure";
    } catch (const ReadError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Shortcuts could not sign the Freeform helper."));
    }
    // Both modes were tried and nothing was opened, since there was no signed file to hand over.
    EXPECT_EQ(lines(log).size(), 2);
    EXPECT_TRUE(helperFolders().isEmpty());
}
} // namespace QUILLORY_UNITY_ID
