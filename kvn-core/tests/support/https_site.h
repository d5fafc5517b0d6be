#pragma once

// A web site on 127.0.0.1 for one test, over HTTPS with a certificate of its own test CA
// (made with openssl when the site starts) that curl trusts through CURL_CA_BUNDLE while the
// site lives, and beside it the same site over plain HTTP. The site is https_site.py, which
// the tests of the running program start by themselves.
//
// GET answers the files below www(), but announces the whole file and sends half of it when
// a file of the same name with ".truncate" added lies beside it; "/to-http/<file>" redirects
// to the plain site. POST is recorded (posts()) and
// answered with the statuses given to answer_posts(), 200 by default.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace kvn::test {

class HttpsSite {
public:
    explicit HttpsSite(const std::filesystem::path& work);
    ~HttpsSite();
    HttpsSite(const HttpsSite&) = delete;
    HttpsSite& operator=(const HttpsSite&) = delete;

    bool running() const { return https_port_ > 0; }
    std::string url(std::string_view path = "") const;
    std::string plain_url(std::string_view path = "") const;
    // The site as a crash-report service: "https://<key>@127.0.0.1:<port>/<project>".
    std::string report_address(int project) const;
    std::filesystem::path www() const { return work_ / "www"; }
    const std::filesystem::path& ca_file() const { return ca_file_; }

    // The n-th post (from 0) is answered with statuses[n], later ones with the last.
    void answer_posts(const std::vector<int>& statuses);

    struct Post {
        std::string path;
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };
    std::vector<Post> posts() const;

private:
    std::filesystem::path work_;
    std::filesystem::path ca_file_;
    int pid_ = 0;
    int https_port_ = 0;
    int plain_port_ = 0;
    std::unique_ptr<ScopedEnv> ca_bundle_;
};

}  // namespace kvn::test
