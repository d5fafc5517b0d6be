/*
 * Drives the model behind the feedback window without the window, against a local HTTPS site that
 * plays the feedback page, the error-report service and the update feed. Sending and checking only
 * start in the call and finish through the event loop, so the tests wait for sending() or
 * checking_update() to turn false before they look. The draft and the pictures live outside the
 * model, in feedback_draft() and feedback_images(). They therefore outlast a closed model, and the
 * fixture has to clear them around each test.
 */
#include "feedback_window/feedback_model.h"
#include "feedback_window/outline_path.h"

#include <gtest/gtest.h>

#include <QImage>

#include "config/save_queue.h"
#include "feed_signer.h"
#include "https_site.h"
#include "state/places_file.h"
#include "test_support.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "texts/ui_language.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// Counts a signal's emissions and keeps the last text it carried.
struct Seen {
    int count = 0;
    QString last;
};
// The counter belongs to the model: the destroyed signal deletes it, so the returned pointer must
// not be read once the model is gone.
Seen* watch(FeedbackModel& model, void (FeedbackModel::*signal)()) {
    auto* seen = new Seen;
    QObject::connect(&model, signal, &model, [seen] { ++seen->count; });
    QObject::connect(&model, &QObject::destroyed, [seen] { delete seen; });
    return seen;
}
Seen* watch(FeedbackModel& model, void (FeedbackModel::*signal)(const QString&)) {
    auto* seen = new Seen;
    QObject::connect(&model, signal, &model, [seen](const QString& text) {
        ++seen->count;
        seen->last = text;
    });
    QObject::connect(&model, &QObject::destroyed, [seen] { delete seen; });
    return seen;
}

class FeedbackModelTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(site_.running()) << "the local HTTPS site did not start";
        feedback_images() = FeedbackImages{};
        feedback_draft().reset();
        fs::create_directories(dir_ / "home");
        fs::create_directories(dir_ / "config");
    }
    void TearDown() override {
        feedback_images() = FeedbackImages{};
        feedback_draft().reset();
    }

    // Builds the surroundings of one model. With reports off the model has an address for the copy
    // but must not use it.
    FeedbackModel::Context context(bool reports = true) {
        Config config = default_config();
        config.send_error_reports = reports;
        config.language = "de";
        FeedbackModel::Context c;
        c.config = std::make_shared<const Config>(std::move(config));
        c.places_path = dir_ / "config/position.toml";
        // The feedback page and the report service both lie on the one local site, so posts()
        // lists the request and its copy together, in the order they arrived.
        c.targets.request_url = site_.url("/konto/rueckmeldung/senden.php");
        c.targets.reports = parse_report_endpoint(site_.report_address(5));
        c.feeds.stable = site_.url("/korvelin/updates/");
        c.feeds.marker_line = std::string(test::test_marker_line);
        c.log_file = dir_ / "Korvelin.log";
        c.support_mail = "support@korvelin.example";
        return c;
    }

    // Puts a picture straight into the shared list, past the model and its checks, so the bytes
    // need not be a real image. A model that is already open shows it after refresh_images().
    void attach(const char* bytes) {
        QImage preview(4, 4, QImage::Format_RGBA8888);
        preview.fill(Qt::red);
        feedback_images().attachments.push_back(FeedbackAttachment{bytes, preview});
    }

    std::string stored_address() {
        // Places are written by a queue; without this wait the file could be read before the
        // address is in it.
        wait_for_all_saves();
        auto places = load_places(dir_ / "config/position.toml");
        return places ? places->feedback_email : "<unreadable>";
    }

    // Must stay the first member: home_ and site_ are built from its path, and since members are
    // destroyed in reverse order, the folder outlasts both.
    TempDir dir_{"kvn-feedback-model"};
    test::ScopedEnv home_{"HOME", (dir_ / "home").string()};
    test::HttpsSite site_{dir_.path()};
    test::UiLoop loop_;
};

TEST_F(FeedbackModelTest, ASentFeedbackClearsTheFormAndRemembersTheAddress) {
    FeedbackModel model(context());
    Seen* hidden = watch(model, &FeedbackModel::hideRequested);
    // The blanks around the text and the address are there to be trimmed; the body checked below
    // has neither.
    model.set_message_text("  Bitte mehr Farben im Menü  ");
    model.set_email_text(" leser@example.org ");
    model.set_remember_address(true);
    attach("PNG1");
    model.refresh_images();
    EXPECT_EQ(model.images().size(), 1);
    model.send();
    EXPECT_TRUE(model.sending());
    ASSERT_TRUE(loop_.run_until([&] { return !model.sending(); }));
    EXPECT_FALSE(model.send_failed());
    EXPECT_EQ(hidden->count, 1);
    EXPECT_EQ(model.message_text(), "");
    EXPECT_TRUE(model.images().isEmpty());
    EXPECT_TRUE(feedback_images().attachments.empty());
    const auto posts = site_.posts();
    // One post is the request to the website, the other the copy for the report service.
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_NE(posts[0].body.find(R"("text":"Bitte mehr Farben im Menü","kontakt":"leser@example.org")"), std::string::npos)
        << posts[0].body;
    // The picture travels in the JSON as Base64 text, not as the raw bytes given to attach().
    EXPECT_NE(posts[0].body.find(R"("bilder":["UE5HMQ=="])"), std::string::npos) << posts[0].body;
    EXPECT_EQ(stored_address(), "leser@example.org");
    ASSERT_TRUE(feedback_draft());
    EXPECT_EQ(feedback_draft()->message, "") << "the draft of a sent form is empty";

    // Without "remember", a later success forgets the stored address.
    FeedbackModel again(context());
    again.set_message_text("Noch etwas");
    again.set_remember_address(false);
    again.send();
    ASSERT_TRUE(loop_.run_until([&] { return !again.sending(); }));
    EXPECT_EQ(stored_address(), "");

    // Error reports switched off in the settings since the window opened: the window says so,
    // and no copy goes to the crash-report service.
    FeedbackModel::Context switched = context();
    // config still has the reports switched on, while current_config returns settings with them
    // off. The model has to go by the latter, both in what it shows and in what it sends.
    switched.current_config = [off = context(false).config] { return off; };
    FeedbackModel later(switched);
    EXPECT_EQ(later.details_destination(), kvn::tr(ui_context(), txt::feedback_goes_to_site));
    later.set_message_text("Ohne Kopie");
    later.send();
    ASSERT_TRUE(loop_.run_until([&] { return !later.sending(); }));
    // The first two sends made two posts each, with their copies; this one adds a single post: 2 +
    // 2 + 1.
    EXPECT_EQ(site_.posts().size(), 5u) << "the website alone";
}

TEST_F(FeedbackModelTest, AFailedSendKeepsEverythingAndSendsItAgain) {
    // With reports off each send is one post, so the first send gets the 500 and the second the
    // 200.
    site_.answer_posts({500, 200});
    FeedbackModel model(context(false));
    Seen* hidden = watch(model, &FeedbackModel::hideRequested);
    model.set_message_text("Text");
    attach("PIC");
    model.send();
    ASSERT_TRUE(loop_.run_until([&] { return !model.sending(); }));
    EXPECT_TRUE(model.send_failed());
    EXPECT_EQ(model.status_text(), kvn::tr(ui_context(), txt::send_failed));
    EXPECT_EQ(hidden->count, 0);
    EXPECT_EQ(model.message_text(), "Text");
    EXPECT_EQ(feedback_images().attachments.size(), 1u);
    EXPECT_EQ(site_.posts().size(), 1u) << "error reports off: no copy";

    model.send();
    ASSERT_TRUE(loop_.run_until([&] { return !model.sending(); }));
    EXPECT_FALSE(model.send_failed());
    const auto posts = site_.posts();
    ASSERT_EQ(posts.size(), 2u);
    // Nothing was lost or changed by the failure: the repeated request is the same down to the
    // byte.
    EXPECT_EQ(posts[0].body, posts[1].body);
    EXPECT_EQ(model.details_destination(), kvn::tr(ui_context(), txt::feedback_goes_to_site));
}

TEST_F(FeedbackModelTest, WhenOnlyTheCopyArrivesThePicturesStay) {
    // The answers are used up in order: the website refuses with 503, then the report service
    // takes the copy with 200.
    site_.answer_posts({503, 200});
    FeedbackModel model(context());
    Seen* hidden = watch(model, &FeedbackModel::hideRequested);
    model.set_message_text("Mit Bild");
    model.set_attach_log(true);
    attach("PIC");
    model.send();
    ASSERT_TRUE(loop_.run_until([&] { return !model.sending(); }));
    EXPECT_TRUE(model.sent_without_images());
    EXPECT_EQ(model.status_text(), kvn::tr(ui_context(), txt::feedback_sent_without_images));
    EXPECT_EQ(hidden->count, 0) << "the form stays open with its pictures";
    EXPECT_EQ(model.message_text(), "") << "the text arrived";
    // The log switch is cleared with the text that arrived; only the pictures still wait for
    // another send.
    EXPECT_FALSE(model.attach_log());
    EXPECT_EQ(feedback_images().attachments.size(), 1u);
    EXPECT_EQ(model.details_destination(), kvn::tr(ui_context(), txt::feedback_goes_to_site_and_reports));

    // Without pictures nothing is missing: the form closes as after a full send.
    feedback_images().attachments.clear();
    site_.answer_posts({503, 200, 503, 200});
    model.set_message_text("Ohne Bild");
    model.send();
    ASSERT_TRUE(loop_.run_until([&] { return !model.sending(); }));
    EXPECT_FALSE(model.sent_without_images());
    // The send before left the count at 0, so this one request to hide comes from the send without
    // pictures.
    EXPECT_EQ(hidden->count, 1);
}

TEST_F(FeedbackModelTest, TheDraftComesBackAndCountsAreAsSent) {
    {
        // The inner scope ends this model before the next one is made, so the text can come back
        // only through the draft that close() leaves.
        FeedbackModel model(context());
        model.set_message_text("Halb geschrieben");
        model.set_email_text("a@b.example");
        model.set_remember_address(true);
        model.set_attach_log(true);
        attach("PIC");
        model.close();
    }
    FeedbackModel reopened(context());
    EXPECT_EQ(reopened.message_text(), "Halb geschrieben");
    EXPECT_EQ(reopened.email_text(), "a@b.example");
    EXPECT_TRUE(reopened.remember_address());
    EXPECT_TRUE(reopened.attach_log());
    EXPECT_EQ(reopened.images().size(), 1);

    EXPECT_EQ(reopened.countChars("     "), 0);
    // The outer blanks are dropped and the home folder shrinks to one character: "Datei ~/x.txt"
    // has 5 + 1 + 1 + 6 = 13.
    EXPECT_EQ(reopened.countChars(" Datei " + QString::fromStdString((dir_ / "home").string()) + "/x.txt "), 13);
    // Characters are counted, not bytes; in UTF-8 these three take six.
    EXPECT_EQ(reopened.countChars("äöü"), 3);
    // Another user's folder is masked as the sent text masks it.
    EXPECT_EQ(reopened.countChars("/home/jemand/Bilder/a.png"), 14);
}

// An empty address field takes the remembered address at each opening, which turns "remember"
// on; an address the user typed stays.
TEST_F(FeedbackModelTest, AnOpeningFillsOnlyAnEmptyAddress) {
    queue_places_update(dir_ / "config/position.toml", [](Places& places) { places.feedback_email = "gemerkt@example.org"; });
    wait_for_all_saves();
    FeedbackModel model(context());
    model.prepare_opening();
    // The address is fetched in the background, so it appears only after the loop has run.
    ASSERT_TRUE(loop_.run_until([&] { return model.email_text() == "gemerkt@example.org"; }));
    EXPECT_TRUE(model.remember_address());

    model.set_email_text("");
    model.set_remember_address(false);
    model.prepare_opening();
    ASSERT_TRUE(loop_.run_until([&] { return model.email_text() == "gemerkt@example.org"; })) << "filled again";
    EXPECT_TRUE(model.remember_address());

    model.set_email_text("eigene@example.org");
    model.set_remember_address(false);
    model.prepare_opening();
    // No change is expected, so there is no condition to wait for; the loop is left to finish its
    // work before the fields are checked.
    loop_.settle();
    EXPECT_EQ(model.email_text(), "eigene@example.org");
    EXPECT_FALSE(model.remember_address());
}

TEST(FeedbackOutline, ThePathFollowsTheWindowAndTheZone) {
    // The outline lies 0.75 inside the area and its corners have the radius 9.25. A height of 120
    // puts the bottom at 119.25 and the end of the sides at 110. The width first loses 32: 460
    // leaves 428, so the right side is at 427.25. Either size is at least 1, so a height of 0 puts
    // the bottom at 0.25 and the side's end at -9.
    const struct {
        double width, height;
        const char* path;
    } cases[] = {
        {460, 120,
         "M 10 0.75 L 418 0.75 A 9.25 9.25 0 0 1 427.25 10 L 427.25 110 A 9.25 9.25 0 0 1 418 119.25 L 10 119.25 "
         "A 9.25 9.25 0 0 1 0.75 110 L 0.75 10 A 9.25 9.25 0 0 1 10 0.75 Z"},
        // Narrower than the margins: one pixel wide, the right side left of the left one.
        {20, 120,
         "M 10 0.75 L -9 0.75 A 9.25 9.25 0 0 1 0.25 10 L 0.25 110 A 9.25 9.25 0 0 1 -9 119.25 L 10 119.25 "
         "A 9.25 9.25 0 0 1 0.75 110 L 0.75 10 A 9.25 9.25 0 0 1 10 0.75 Z"},
        {460, 0,
         "M 10 0.75 L 418 0.75 A 9.25 9.25 0 0 1 427.25 10 L 427.25 -9 A 9.25 9.25 0 0 1 418 0.25 L 10 0.25 "
         "A 9.25 9.25 0 0 1 0.75 -9 L 0.75 10 A 9.25 9.25 0 0 1 10 0.75 Z"},
        {460.5, 120,
         "M 10 0.75 L 418.5 0.75 A 9.25 9.25 0 0 1 427.75 10 L 427.75 110 A 9.25 9.25 0 0 1 418.5 119.25 L 10 119.25 "
         "A 9.25 9.25 0 0 1 0.75 110 L 0.75 10 A 9.25 9.25 0 0 1 10 0.75 Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(rounded_outline_path(c.width, c.height), c.path) << c.width << " " << c.height;
    // Single precision decides the digits, double precision from 2^24 on.
    EXPECT_EQ(outline_number(450.3), "450.3");
    // In double precision the sum is 0.30000000000000004; its nearest float is written as 0.3.
    // From 16777216 on a float can no longer hold halves, so the next value would lose its .5 in
    // single precision.
    EXPECT_EQ(outline_number(0.1 + 0.2), "0.3");
    EXPECT_EQ(outline_number(16777216.5), "16777216.5");
    EXPECT_EQ(outline_number(-0.0), "0");
}

TEST_F(FeedbackModelTest, PicturesOffered) {
    FeedbackModel model(context());
    Seen* chooser = watch(model, &FeedbackModel::chooseImageRequested);
    // Asks for the file chooser and returns the folder it would start in. The request comes
    // through the loop, so this waits for the count to rise above its value before the call.
    const auto chosen_start = [&] {
        const int before = chooser->count;
        model.chooseImage();
        EXPECT_TRUE(loop_.run_until([&] { return chooser->count > before; }));
        return chooser->last.toStdString();
    };
    // The start folder is worked out anew for each request: home while there is no Pictures
    // folder, then Pictures, and after pictures were added the folder they came from.
    EXPECT_EQ(chosen_start(), (dir_ / "home").string());
    fs::create_directories(dir_ / "home/Pictures");
    EXPECT_EQ(chosen_start(), (dir_ / "home/Pictures").string());

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    fs::create_directories(dir_ / "shots");
    ASSERT_TRUE(picture.save(QString::fromStdString((dir_ / "shots/a.png").string())));
    write_file(dir_ / "shots/notes.txt", "no picture");
    model.addImage(QString::fromStdString((dir_ / "shots/a.png").string()));
    model.addImage(QString::fromStdString((dir_ / "shots/notes.txt").string()));
    // Both files count as pending at once, the text file too: whether something is a picture shows
    // only when it is read.
    EXPECT_EQ(model.pending_images(), 2);
    ASSERT_TRUE(loop_.run_until([&] { return model.pending_images() == 0; }));
    EXPECT_EQ(model.images().size(), 1);
    // The refused text file sets this state, although the real picture beside it was taken.
    EXPECT_EQ(model.attach_state(), static_cast<int>(AttachmentState::Kind));
    EXPECT_EQ(chosen_start(), (dir_ / "shots").string());

    // With the picture already taken these two make three, which fills the list.
    attach("two");
    attach("three");
    model.addImage(QString::fromStdString((dir_ / "shots/a.png").string()));
    EXPECT_EQ(model.attach_state(), static_cast<int>(AttachmentState::Full));
    EXPECT_EQ(model.pending_images(), 0) << "a fourth picture starts no work";
    // Taking out the first picture moves the others up in their order and also ends the Full
    // state, as the last check shows. An index past the end, as in the second removal, changes
    // nothing.
    model.removeImage(0);
    ASSERT_EQ(feedback_images().attachments.size(), 2u);
    EXPECT_EQ(feedback_images().attachments[0].bytes, "two");
    EXPECT_EQ(feedback_images().attachments[1].bytes, "three");
    model.removeImage(7);
    EXPECT_EQ(feedback_images().attachments.size(), 2u);
    EXPECT_EQ(model.attach_state(), static_cast<int>(AttachmentState::None));
}

TEST_F(FeedbackModelTest, DetailsShowWhatWouldBeSentAndTheMailLink) {
    write_file(dir_ / "Korvelin.log", "Start in " + (dir_ / "home").string() + "/Menü\n");
    FeedbackModel model(context());
    model.requestDetails();
    EXPECT_EQ(model.details_version(), "KVN 3.2.8");
    EXPECT_EQ(model.details_language(), "de");
    // Another language chosen in the settings window, before its setting is saved: the window
    // speaks it, and what it sends names it.
    set_ui_language("en");
    model.requestDetails();
    EXPECT_EQ(model.details_language(), "en");
    // The language set here is shared by everything in the process; left at "en" it would reach
    // the tests that follow.
    set_ui_language("de");
    // The log is read in the background, while version and language were there right after the
    // call.
    ASSERT_TRUE(loop_.run_until([&] { return !model.details_log().isEmpty(); }));
    // Shown as it would be sent: the home folder is masked as ~ and the line break at the end is
    // gone.
    EXPECT_EQ(model.details_log(), "Start in ~/Menü");
    EXPECT_TRUE(model.details_system().endsWith("x86_64"));

    Seen* opened = watch(model, &FeedbackModel::openRequested);
    model.openMailLink();
    ASSERT_TRUE(loop_.run_until([&] { return opened->count == 1; }));
    const QString link = opened->last;
    // Only the start is compared: the subject is percent-encoded, with %20 for the blank, and the
    // body is left open.
    EXPECT_TRUE(link.startsWith("mailto:support@korvelin.example?subject=Korvelin%203.2.8&body=")) << link.toStdString();
}

TEST_F(FeedbackModelTest, TheUpdateButton) {
    // A program file in a build folder cannot update itself, and no thread starts.
    FeedbackModel::Context built = context();
    built.program_file = dir_ / "target/release/korvelin";
    FeedbackModel model(built);
    model.update();
    EXPECT_FALSE(model.checking_update());
    EXPECT_EQ(model.update_status_text(), kvn::tr(ui_context(), txt::cannot_update_itself));
    // Another language chosen meanwhile: the status is told again in it.
    int told = 0;
    // Connected after update(), so it counts only what the change of language sets off: one
    // signal.
    QObject::connect(&model, &FeedbackModel::changed, &model, [&] { ++told; });
    set_ui_language("en");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(model.update_status_text(), "This edition cannot update itself");
    set_ui_language("de");
    model.look_up_newest_version();
    EXPECT_FALSE(model.checking_update());

    // A feed that fails: the button comes back with the reason.
    FeedbackModel::Context installed = context();
    // This path lies outside a build folder, so the model does start a check.
    installed.program_file = dir_ / "bin/korvelin";
    write_file(*installed.program_file, "old");
    FeedbackModel checking(installed);
    checking.update();
    EXPECT_TRUE(checking.checking_update());
    ASSERT_TRUE(loop_.run_until([&] { return !checking.checking_update(); }));
    // No checksum list has been published on the local site yet, so the download fails and the
    // status carries curl's reason.
    EXPECT_TRUE(checking.update_status_text().contains("SHA256SUMS.txt: curl: ")) << checking.update_status_text().toStdString();
    EXPECT_FALSE(checking.update_ready());

    // The lookup finds a signed newer version.
    const test::FeedSigner signer;
    // Publishes a list with one line in the usual checksum form: 64 hex digits, two blanks and a
    // file name. The version 3.9.1 is taken from that name.
    signer.publish(site_.www() / "korvelin/updates", std::string(64, 'a') + "  Korvelin-3.9.1-linux-x64.tar.gz\n");
    // Must be set before the next model gets its context; the list is signed with the matching
    // key.
    installed.feeds.public_key = signer.public_key();
    FeedbackModel looking(installed);
    looking.look_up_newest_version();
    EXPECT_TRUE(looking.checking_update());
    ASSERT_TRUE(loop_.run_until([&] { return !looking.checking_update(); }));
    EXPECT_EQ(looking.newest_version(), "3.9.1");

    // The draft brings the version back while it is still known, with no new lookup ...
    looking.close();
    {
        FeedbackModel reopened(installed);
        reopened.look_up_newest_version();
        EXPECT_FALSE(reopened.checking_update());
        EXPECT_EQ(reopened.newest_version(), "3.9.1");
        reopened.close();
    }
    // ... but not once a check found the site withdrew it.
    signer.publish(site_.www() / "korvelin/updates", "");
    // Drops the version known so far. Without this call the next model would take 3.9.1 from the
    // draft again, as the one above did.
    forget_newer_version();
    FeedbackModel withdrawn(installed);
    withdrawn.look_up_newest_version();
    // Checked while the lookup is still running: the withdrawn version must not appear even for
    // that moment. The check after the wait shows that the empty list brings none back.
    EXPECT_EQ(withdrawn.newest_version(), "");
    ASSERT_TRUE(loop_.run_until([&] { return !withdrawn.checking_update(); }));
    EXPECT_EQ(withdrawn.newest_version(), "");
}

}  // namespace
}  // namespace kvn
