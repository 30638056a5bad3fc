/*
 * Holds the fixed list of apps that are only offered for opening, with their display texts and
 * bundle identifiers; all() builds it on the first call and then returns a reference to that same
 * list.
 */
#include "Model/OpenOnlyApp.h"

const QList<OpenOnlyApp> &OpenOnlyApp::all()
{
    static const QList<OpenOnlyApp> apps{
        {"stocks", "Stocks", "com.apple.stocks", "Your watchlist stays inside Stocks."},
        {"news", "News", "com.apple.news", "Saved stories stay inside News."},
        {"journal", "Journal", "com.apple.journal", "Entries stay inside Journal. Quillory can start a new one."},
        {"weather", "Weather", "com.apple.weather", "Opens Weather."},
        {"maps", "Maps", "com.apple.Maps", "Saved places stay inside Maps."},
        {"home", "Home", "com.apple.Home", "Opens Home."},
        {"clock", "Clock", "com.apple.clock", "Opens Clock."},
    };
    return apps;
}
