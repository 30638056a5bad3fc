#pragma once

#include "Model/DemoData.h"

#include <QStringList>

struct SideLayout;

// The fictional world of a demo run: one table of items per source, dated relative to the day
// they are read on, the linked accounts, six contacts whose handles the other tables reuse, the
// attachment files, and the seeding of two projects with a draft plan and of the sidebar
// folders. Tables are built again on every read from the process clock, in table order.
class Demo final : public DemoData {
public:
    void writeFiles() const override;
    // The table of the source; calls keep their own titles, chats are named from the contacts.
    QList<Item> items(Source source) const override;
    // Kitchen and Japan trip with their members, the Kitchen link and a draft plan that copies
    // the stickies into Notes; nothing at all when the index already holds a project.
    void seedProjects(Index &index) const override;
    // The folder Home holding Kitchen, and Work in Pages' place holding Pages, Numbers and Keynote.
    void seedSidebar(SideLayouts &sidebar) const override;
    LinkedAccounts accounts() const override;
    // A team chat, a design tool, a notes-and-wiki app, video meetings and music streaming.
    QList<NamedApp> outsideApps() const override;
    // Two pages on finishing and tools, and the demo's oak page, which Kitchen holds already.
    QList<::Projects::Tab> safariTabs() const override;

    // The edits seedSidebar makes, given every key of the section.
    static void seedProjectFolders(SideLayout &layout, const QStringList &all);
    static void seedAppFolders(SideLayout &layout, const QStringList &all);

    static QList<Item> contacts();
    // Calendar, reminders, notes and documents.
    static QList<Item> events();
    static QList<Item> reminders();
    static QList<Item> notes();
    static QList<Item> stickies();
    static QList<Item> textedit();
    static QList<Item> pages();
    static QList<Item> numbers();
    static QList<Item> preview();
    // Web, messages, mail, calls, media and files.
    static QList<Item> safari();
    static QList<Item> messages();
    static QList<Item> mail();
    static QList<Item> calls();
    static QList<Item> photos();
    static QList<Item> books();
    static QList<Item> memos();
    static QList<Item> podcasts();
    static QList<Item> boards();
    static QList<Item> word();
    static QList<Item> excel();
    static QList<Item> powerpoint();
    static QList<Item> finder();
    // The rows of a cloud drive (iCloud Drive, Google Drive, OneDrive, Dropbox); none for others.
    static QList<Item> files(Source source);
    // The bookmarks of Chrome, Edge or Firefox; none for others.
    static QList<Item> browser(Source source);
};
