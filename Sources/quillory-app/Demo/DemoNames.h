#pragma once

#include <QString>

// The people, places and sites of the demo world. Every table takes its names, handles and
// hosts from here, so a person is the same string wherever they appear and is recognised
// across apps. Numbers are of the fictional 555-01xx range, addresses and hosts of the
// reserved example domains.
namespace DemoNames {

// The six contacts.
inline const QString samFirst = QStringLiteral("Sam");
inline const QString sam = QStringLiteral("Sam Rivera");
inline const QString samAddress = QStringLiteral("sam.rivera@example.com");
inline const QString danaFirst = QStringLiteral("Dana");
inline const QString dana = QStringLiteral("Dana Lee");
inline const QString danaNumber = QStringLiteral("+14155550142");
inline const QString joFirst = QStringLiteral("Jo");
inline const QString jo = QStringLiteral("Jo Park");
inline const QString joAddress = QStringLiteral("jo.park@example.org");
inline const QString mom = QStringLiteral("Mom");
inline const QString momNumber = QStringLiteral("+14155550117");
inline const QString alexFirst = QStringLiteral("Alex");
inline const QString alex = QStringLiteral("Alex Moreno");
inline const QString alexNumber = QStringLiteral("+14155550163");
inline const QString smile = QStringLiteral("Smile Dental");
inline const QString smileNumber = QStringLiteral("+14155550188");
inline const QString smilePlace = QStringLiteral("Smile Dental, 3rd St");

// People who are no contact: the one who sends a mix, and the one who shares photos.
inline const QString kaiNumber = QStringLiteral("+14155550131");
inline const QString lena = QStringLiteral("Lena Fischer");
inline const QString lenaAddress = QStringLiteral("lena.fischer@example.net");

// The design studio of Dana and Alex.
inline const QString studio = QStringLiteral("Northlight Studio");
inline const QString studioHost = QStringLiteral("northlight.example");
inline const QString studioPeople = QStringLiteral("hello@northlight.example");
inline const QString studioNews = QStringLiteral("news@northlight.example");

// The restaurant of the dinner, the party and the receipt.
inline const QString restaurant = QStringLiteral("Kazu");
inline const QString restaurantHost = QStringLiteral("kazu.example");
inline const QString restaurantAddress = QStringLiteral("hello@kazu.example");

// Other places and senders.
inline const QString frameShop = QStringLiteral("Elm Frame Shop");
inline const QString hardwareStore = QStringLiteral("Main Street Hardware, 12 Main St");
inline const QString airport = QStringLiteral("Bayview Airport, Terminal 2");
inline const QString hardwareShop = QStringLiteral("Bracket & Beam");
inline const QString hardwareShopHost = QStringLiteral("bracketandbeam.example");
inline const QString hardwareShopAddress = QStringLiteral("orders@bracketandbeam.example");
inline const QString leasing = QStringLiteral("Maple Court Leasing");
inline const QString leasingAddress = QStringLiteral("office@maplecourt.example");

// One site per kind.
inline const QString howToHost = QStringLiteral("fixitright.example");
inline const QString travelHost = QStringLiteral("slowtravel.example");
inline const QString cookingHost = QStringLiteral("weeknightkitchen.example");
inline const QString recordingHost = QStringLiteral("homestudiotips.example");
inline const QString lumberHost = QStringLiteral("oakandpine.example");
inline const QString railHost = QStringLiteral("railpass.example");
inline const QString weatherHost = QStringLiteral("tenday.example");
inline const QString documentsHost = QStringLiteral("paperfold.example");
inline const QString workplaceHost = QStringLiteral("timeclock.example");

// The how-to article the Kitchen project links to.
inline const QString anchorsTitle = QStringLiteral("Which wall anchors hold in plaster");
inline const QString anchorsAddress = QStringLiteral("https://fixitright.example/wall-anchors-plaster");

} // namespace DemoNames
