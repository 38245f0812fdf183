// The frame gallery: every control, container and standard page of the frame in one window.
// With --screenshots <folder> it writes screenshots in light and dark mode, in English and
// Dutch, and quits.

#include "frame_gallery.h"
#include "gallery_shots.h"

#include "frame/fonts/orv_fonts.h"
#include "frame/preferences/key_value_store_registry.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QTextStream>

#include <exception>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("frame-gallery"));
    QApplication::setApplicationVersion(QStringLiteral("0.1.0"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows every part of the Orv frame."));
    parser.addHelpOption();
    const QCommandLineOption shots(QStringLiteral("screenshots"),
                                   QStringLiteral("Write screenshots into <folder> and quit."),
                                   QStringLiteral("folder"));
    parser.addOption(shots);
    parser.process(application);

    tallyscope::OrvFonts::registerEmbedded();
    // The gallery's theme and language choices stay with this run, away from the user's
    // settings.
    QTemporaryDir settings;
    if (!settings.isValid()) {
        QTextStream(stderr) << "frame-gallery: no temporary folder for its settings\n";
        return 1;
    }
    tallyscope::KeyValueStoreRegistry::registerFileStore(
        settings.filePath(QStringLiteral("preferences.json")));

    tallyscope::FrameGallery gallery;
    gallery.window()->show();
    if (!parser.isSet(shots)) {
        return QApplication::exec();
    }
    try {
        const QStringList written = tallyscope::writeGalleryShots(gallery, parser.value(shots));
        QTextStream(stdout) << written.join(u'\n') << '\n';
    } catch (const std::exception& e) {
        QTextStream(stderr) << "frame-gallery: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
