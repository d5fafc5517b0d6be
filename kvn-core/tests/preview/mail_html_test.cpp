/*
 * Runs html_to_text over short snippets and compares the plain text exactly, with the line breaks
 * that block elements leave at both ends.
 */
#include "preview/mail_html.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvn {
namespace {

TEST(MailHtml, ConvertsToPlainText) {
    struct Case {
        const char* html;
        const char* text;
    };
    // Entities are decoded without a second look for tags, so "&lt;img src=x&gt;" stays visible as
    // text. A bare "<" opens a tag up to the next ">", which swallows "b then c". Unknown names
    // and impossible code points stay literal: D800 is a surrogate, and 1114112 is one above the
    // highest code point.
    for (const Case& c : std::vector<Case>{
             {"<p>Hello<br>World</p>", "\n\nHello\nWorld\n\n"},
             {"<ul><li>One</li><li>Two</li></ul>", "\n\n\n\u2022 One\n\u2022 Two\n\n"},
             {"<style>p { color: red }</STYLE>text", "text"},
             {"before<script>alert(1)", "before"},
             {"<HEAD><title>t</title></head>body", "body"},
             {"a &amp; b &lt;3 &#x41;&#66; &eacute; &AMP;", "a & b <3 AB &eacute; &AMP;"},
             {"&#xD800;&#1114112;&#;&#x;&toolongentityname;", "&#xD800;&#1114112;&#;&#x;&toolongentityname;"},
             {"&nbsp;&nbsp;", "  "},
             {"a\u00A0\u00A0b", "a b"},
             {"a  <b>bold</b>  c", "a bold c"},
             {"if a < b then c > d", "if a d"},
             {"<!-- comment -->x", "x"},
             {"x<!-- unclosed", "x"},
             {"<!DOCTYPE html>< p>x", "x"},
             {"<td>a</td><td>b</td>", " a b"},
             {"<h2>T</h2><hr/><blockquote>q</blockquote>", "\n\nT\n\n\n\n\n\nq\n\n"},
             {"x<a href=\"http://e.org/\"><img src=\"http://e.org/p.png\"></a>", "x"},
             {"&lt;img src=x&gt;", "<img src=x>"},
             {" lead", " lead"},
             {"\u20AC &euro;", "\u20AC \u20AC"},
             {"<p", ""},
         }) {
        EXPECT_EQ(html_to_text(c.html), c.text) << c.html;
    }
}

}  // namespace
}  // namespace kvn
