#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <source_location>

#include "envelope_check.h"
#include "https_site.h"
#include "report/crash_report.h"
#include "report/report_event.h"
#include "report/report_send.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

EnvelopeFacts fixed_facts() {
    return EnvelopeFacts{"0123456789abcdef0123456789abcdef", "1700000000.123", OsRelease{"Debian GNU/Linux", "12"},
                         "/home/anna", parse_report_endpoint("https://k3y@reports.example/7")};
}

TEST(CrashEnvelope, ExactLines) {
    CrashInfo crash;
    crash.type = "panic";
    crash.value = "kaputt in /home/anna/x \"q\"";
    crash.thread = "level-load";
    crash.location = CrashLocation{"C:\\Users\\anna\\kvn-app\\src\\a.cpp", 12, 3};
    const std::string event =
        R"({"event_id":"0123456789abcdef0123456789abcdef","timestamp":1700000000.123,"platform":"native","level":"fatal",)"
        R"("release":"korvelin@3.2.8","environment":"release","contexts":{"os":{"name":"Debian GNU/Linux","version":"12"},)"
        R"("device":{"arch":"x86_64"}},"tags":{"thread":"level-load"},"exception":{"values":[{"type":"panic",)"
        R"("value":"kaputt in ~/x \"q\"","mechanism":{"type":"panic","handled":false},"stacktrace":{"frames":[{)"
        R"("filename":"~/kvn-app/src/a.cpp","lineno":12,"colno":3,"in_app":false}]}}]}})";
    EXPECT_EQ(crash_envelope(crash, fixed_facts()),
              R"({"event_id":"0123456789abcdef0123456789abcdef","dsn":"https://k3y@reports.example/7"})" "\n"
              R"({"type":"event","length":)" + std::to_string(event.size()) + "}\n" + event + "\n");
    EnvelopeFacts facts = fixed_facts();
    facts.endpoint.reset();
    crash.location.reset();
    const std::string plain = crash_envelope(crash, facts);
    EXPECT_TRUE(plain.starts_with(R"({"event_id":"0123456789abcdef0123456789abcdef"})" "\n")) << plain;
    EXPECT_EQ(plain.find("stacktrace"), std::string::npos);
    EXPECT_EQ(test::envelope_field(plain, "exception.values.0.value"), "kaputt in ~/x \"q\"");
}

TEST(CrashEnvelope, OwnSourcesAndLongValues) {
    // This checkout's sources as the compiler names them here: absolute in a plain build.
    const std::string here = std::source_location::current().file_name();
    const std::string root = here.substr(0, here.size() - std::string_view("kvn-core/tests/report_test.cpp").size());
    const struct {
        std::string file;
        const char* in_app;
    } frames[] = {{"../../kvn-core/src/report/panic_report.cpp", "true"},
                  {"kvn-app/src/start/start_app.cpp", "true"},
                  {"crates/kvn/src/main.rs", "true"},
                  {root + "kvn-app/src/start/start_app.cpp", "true"},
                  {"/usr/include/c++/12/bits/stl_vector.h", "false"},
                  {"/home/anna/kvn-app/src/a.cpp", "false"}};
    for (const auto& f : frames) {
        CrashInfo crash;
        crash.location = CrashLocation{f.file, 1, 1};
        EXPECT_EQ(test::envelope_field(crash_envelope(crash, fixed_facts()), "exception.values.0.stacktrace.frames.0.in_app"),
                  f.in_app)
            << f.file;
    }
    const auto stored_value = [](std::string value) {
        CrashInfo crash;
        crash.value = std::move(value);
        return test::envelope_field(crash_envelope(crash, fixed_facts()), "exception.values.0.value");
    };
    EXPECT_EQ(stored_value(std::string(8192, 'a')).size(), 8192u);
    EXPECT_EQ(stored_value(std::string(8193, 'a')), std::string(8189, 'a') + "\xE2\x80\xA6");
    // A cut inside "ä" moves back to its start.
    EXPECT_EQ(stored_value(std::string(8188, 'a') + "\xC3\xA4" + std::string(10, 'b')),
              std::string(8188, 'a') + "\xE2\x80\xA6");
    EXPECT_EQ(stored_value("bad \xff byte"), "bad \xEF\xBF\xBD byte");
}

TEST(CrashReports, StoredUnderTheirIdAndAtMostTen) {
    TempDir dir;
    const fs::path folder = dir / "a/Fehlerberichte";
    write_file(folder / "left.part", "x");
    write_file(folder / ".envelope", "not a report");
    std::set<std::string> ids;
    for (int i = 0; i < 12; ++i) {
        CrashInfo crash;
        crash.value = "Nummer " + std::to_string(i);
        EXPECT_FALSE(store_crash_report(folder, crash)) << i;
    }
    const auto reports = list_reports(folder);
    ASSERT_EQ(reports.size(), max_stored_reports);
    for (const auto& report : reports) {
        const std::string name = report.filename().string();
        EXPECT_TRUE(std::regex_match(name, std::regex("[0-9a-f]{32}\\.envelope"))) << name;
        ids.insert(name);
    }
    EXPECT_EQ(test::envelope_field(read_file(reports[0]), "event_id") + ".envelope", reports[0].filename().string());
    EXPECT_EQ(test::envelope_field(read_file(reports[0]), "header.event_id") + ".envelope", reports[0].filename().string());
    EXPECT_EQ(ids.size(), max_stored_reports);
    EXPECT_TRUE(fs::exists(folder / "left.part")) << "left for the sender to delete";
}

// Entries that can never be sent: files over the cap, a folder and a link named like reports.
void place_unsendable(const fs::path& folder, const fs::path& outside) {
    for (int i = 0; i < 8; ++i) {
        const fs::path big = folder / ("big" + std::to_string(i) + ".envelope");
        write_file(big, "");
        fs::resize_file(big, report_file_max_bytes + 1);
    }
    write_file(folder / "album.envelope/photo.jpg", "mine");
    write_file(outside, "notes");
    fs::create_symlink(outside, folder / "link.envelope");
}

TEST(CrashReports, UnsendableEntriesTakeNoPlace) {
    TempDir dir;
    const fs::path folder = dir / "Fehlerberichte";
    place_unsendable(folder, dir / "notes.txt");
    for (int i = 0; i < 11; ++i) EXPECT_FALSE(store_crash_report(folder, CrashInfo{})) << i;
    const auto reports = list_reports(folder);
    EXPECT_EQ(reports.size(), 8 + max_stored_reports) << "the large files are listed, the folder and link are not";
    EXPECT_EQ(std::ranges::count_if(reports, [](const fs::path& p) { return fs::file_size(p) < 65536; }),
              static_cast<std::ptrdiff_t>(max_stored_reports));
}

TEST(ReportPieces, JsonOsReleaseSystemAndEndpoints) {
    EXPECT_EQ(json_string("a\"b\\c/\t\n\r\x08\x1f\x7f\xc3\xa4"), "\"a\\\"b\\\\c/\\t\\n\\r\\u0008\\u001f\x7f\xc3\xa4\"");
    EXPECT_EQ(json_string(""), "\"\"");

    const std::string os = "ID=fedora\nNAME=\"Fedora Linux\"\r\nNAMES=x\nPRETTY_NAME=\"Fedora\"\n";
    EXPECT_EQ(os_release_value(os, "NAME"), "Fedora Linux");
    EXPECT_EQ(os_release_value(os, "VERSION_ID"), "");
    EXPECT_EQ(os_release_value("NAME=\n", "NAME"), "");
    TempDir dir;
    write_file(dir / "os-release", os);
    const OsRelease fedora = read_os_release((dir / "os-release").c_str());
    EXPECT_EQ(fedora.name, "Fedora Linux");
    EXPECT_EQ(fedora.version, "");
    EXPECT_EQ(read_os_release((dir / "missing").c_str()).name, "Linux");

    EXPECT_EQ(system_description({"Ubuntu", "24.04"}), "Ubuntu 24.04 x86_64");
    EXPECT_EQ(system_description({"Ubuntu", ""}), "Ubuntu x86_64");
    EXPECT_EQ(system_description({"Arch  Linux", "24.04  "}), "Arch Linux 24.04 x86_64");
    EXPECT_EQ(system_description({"Linux", ""}), "Linux x86_64");

    const auto endpoint = parse_report_endpoint("  https://abc:secret@sentry.example:8443/path/42//  ");
    ASSERT_TRUE(endpoint);
    EXPECT_EQ(*endpoint, (ReportEndpoint{"https://abc:secret@sentry.example:8443/path/42//", "abc",
                                        "https://sentry.example:8443/path/api/42/envelope/"}));
    for (const std::string_view bad : {"https://sentry.example/42", "ftp://k@sentry.example/42", "https://k@sentry.example/4x",
                                       "https://k@sentry.example", "https://@sentry.example/42", "k@sentry.example/42",
                                       "http://k@sentry.example/42"}) {
        EXPECT_FALSE(parse_report_endpoint(bad)) << bad;
    }
    EXPECT_EQ(envelope_headers(*endpoint)[1],
              "X-Sentry-Auth: Sentry sentry_version=7, sentry_key=abc, sentry_client=korvelin/3.2.8");

    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) ids.insert(new_event_id());
    EXPECT_EQ(ids.size(), 1000u);
    EXPECT_TRUE(std::regex_match(*ids.begin(), std::regex("[0-9a-f]{32}")));
    EXPECT_TRUE(std::regex_match(event_timestamp(), std::regex("[0-9]{10}\\.[0-9]{3}")));
}

class ReportSending : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(site_.running()) << "the local HTTPS site did not start";
        endpoint_ = parse_report_endpoint(site_.report_address(3));
        ASSERT_TRUE(endpoint_);
    }
    void store(int count) {
        for (int i = 0; i < count; ++i) {
            CrashInfo crash;
            crash.value = "Nummer " + std::to_string(i);
            ASSERT_FALSE(store_crash_report(folder_, crash));
        }
    }
    std::string send(const ReportsJob& job) {
        return test::logged([&] { send_crash_reports(job, endpoint_); });
    }
    ReportsJob job() const { return ReportsJob{folder_, std::nullopt, std::nullopt}; }

    TempDir dir_{"kvn-send"};
    test::HttpsSite site_{dir_.path()};
    fs::path folder_ = dir_ / "Fehlerberichte";
    std::optional<ReportEndpoint> endpoint_;
};

TEST_F(ReportSending, AcceptedAndRefusedReportsGoOthersStay) {
    store(3);
    site_.answer_posts({200, 413, 200});
    const std::string log = send(job());
    EXPECT_TRUE(list_reports(folder_).empty());
    EXPECT_EQ(site_.posts().size(), 3u);
    EXPECT_NE(log.find("Fehlerbericht abgelehnt und gelöscht: HTTP 413"), std::string::npos) << log;
    EXPECT_NE(log.find("Fehlerbericht gesendet"), std::string::npos) << log;
    EXPECT_TRUE(test::envelope_field(site_.posts()[0].body, "exception.values.0.value").starts_with("Nummer "));

    for (const int status : {429, 500, 503, 202}) {
        store(2);
        site_.answer_posts({status});
        const std::string failed = send(job());
        EXPECT_EQ(list_reports(folder_).size(), 2u) << status;
        EXPECT_NE(failed.find("Fehlerbericht nicht gesendet: HTTP " + std::to_string(status)), std::string::npos) << failed;
        EXPECT_EQ(failed.find("nicht gesendet"), failed.rfind("nicht gesendet")) << "the run stops at the first";
        for (const auto& report : list_reports(folder_)) fs::remove(report);
    }
    store(1);
    {
        test::ScopedEnv path("PATH", "/nonexistent");
        EXPECT_NE(send(job()).find("Fehlerbericht nicht gesendet: curl: No such file or directory"), std::string::npos);
    }
    endpoint_ = parse_report_endpoint("https://k@127.0.0.1:1/3");
    EXPECT_NE(send(job()).find("Fehlerbericht nicht gesendet: curl: (7)"), std::string::npos);
    EXPECT_EQ(list_reports(folder_).size(), 1u);
}

TEST_F(ReportSending, TheMarkerOfTheRunBeforeBecomesAReport) {
    const struct {
        std::optional<std::string> version;
        std::optional<std::int32_t> signal;
        const char* type;
        const char* log;
    } cases[] = {{"3.2.7", 11, "SIGSEGV", "Absturz von Version 3.2.7 gefunden: SIGSEGV, signal 11"},
                 {"3.2.7", 15, "signal", "Absturz von Version 3.2.7 gefunden: signal, signal 15"},
                 {std::nullopt, 11, nullptr, nullptr},
                 {"3.2.7", std::nullopt, nullptr, nullptr}};
    for (const auto& c : cases) {
        endpoint_.reset();
        const std::string log = send(ReportsJob{folder_, c.version, c.signal});
        const auto reports = list_reports(folder_);
        if (!c.type) {
            EXPECT_TRUE(reports.empty());
            continue;
        }
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        const std::string envelope = read_file(reports[0]);
        EXPECT_EQ(test::envelope_field(envelope, "exception.values.0.type"), c.type);
        EXPECT_EQ(test::envelope_field(envelope, "exception.values.0.value"), "signal " + std::to_string(*c.signal));
        EXPECT_EQ(test::envelope_field(envelope, "release"), "korvelin@3.2.7");
        fs::remove(reports[0]);
    }
}

TEST_F(ReportSending, ReportsTooLargeAreRemovedEntriesNotOursStay) {
    place_unsendable(folder_, dir_ / "notes.txt");
    store(1);
    fs::create_directory(folder_ / "mine.part");
    site_.answer_posts({200});
    const std::string log = send(job());
    EXPECT_EQ(site_.posts().size(), 1u);
    EXPECT_NE(log.find("Fehlerbericht gesendet"), std::string::npos) << log;
    EXPECT_NE(log.find("Fehlerbericht zu groß und gelöscht: big3.envelope (Datei zu groß"), std::string::npos) << log;
    EXPECT_TRUE(list_reports(folder_).empty());
    EXPECT_EQ(read_file(folder_ / "album.envelope/photo.jpg"), "mine");
    EXPECT_EQ(read_file(folder_ / "link.envelope"), "notes");
    EXPECT_TRUE(fs::is_directory(folder_ / "mine.part"));
}

TEST_F(ReportSending, UnfinishedFilesAreRemovedEvenWithoutAService) {
    write_file(folder_ / "0123.part", "half");
    write_file(folder_ / ".part", "a name, not an extension");
    write_file(folder_ / "0123.PART", "another extension");
    endpoint_.reset();
    send(job());
    EXPECT_FALSE(fs::exists(folder_ / "0123.part"));
    EXPECT_TRUE(fs::exists(folder_ / ".part"));
    EXPECT_TRUE(fs::exists(folder_ / "0123.PART"));
    EXPECT_TRUE(site_.posts().empty());
}

}  // namespace
}  // namespace kvn
