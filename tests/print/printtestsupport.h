// Helpers of the print tests: a device that records what is drawn, and
// template file images built byte by byte from the file layout, independent
// of the code under test.
#pragma once

#include "qstringprint.h"
#include "bytes.h"
#include "printengine.h"
#include "printjob.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace printtest {

// One call the engine made on the device.
struct Call {
    enum Kind { Begin, Background, Text, GiroCode, NewPage, End };
    Kind kind = Begin;
    QString text;        // Begin: the title; Text: the text
    int x = 0, y = 0;    // Text
    int fontHeight = 0;  // Text
    print::DeviceRect rect; // Background, GiroCode
};

class RecordingDevice : public print::PrintDevice {
public:
    explicit RecordingDevice(print::DeviceCaps caps) : m_caps(caps) {}

    print::DeviceCaps capabilities() const override { return m_caps; }
    bool beginDocument(const QString &title) override
    {
        Call c;
        c.kind = Call::Begin;
        c.text = title;
        calls.push_back(c);
        return !failBegin;
    }
    void setPageTransform(const print::PageTransform &t) override { transforms.push_back(t); }
    void drawBackground(const print::DeviceRect &rect) override
    {
        Call c;
        c.kind = Call::Background;
        c.rect = rect;
        calls.push_back(c);
    }
    void drawText(int x, int y, int fontHeight, QStringView text) override
    {
        Call c;
        c.kind = Call::Text;
        c.text = text.toString();
        c.x = x;
        c.y = y;
        c.fontHeight = fontHeight;
        calls.push_back(c);
    }
    void drawGiroCode(const print::DeviceRect &rect) override
    {
        Call c;
        c.kind = Call::GiroCode;
        c.rect = rect;
        calls.push_back(c);
    }
    bool newPage() override
    {
        Call c;
        c.kind = Call::NewPage;
        calls.push_back(c);
        return !failNewPage;
    }
    bool endDocument() override
    {
        Call c;
        c.kind = Call::End;
        calls.push_back(c);
        return true;
    }
    QString errorString() const override { return QStringLiteral("Drucker nicht bereit"); }

    // The text calls, in order.
    std::vector<Call> texts() const
    {
        std::vector<Call> out;
        for (const Call &c : calls)
            if (c.kind == Call::Text)
                out.push_back(c);
        return out;
    }
    // The first text call that drew `text`.
    const Call *find(const QString &text) const
    {
        for (const Call &c : calls)
            if (c.kind == Call::Text && c.text == text)
                return &c;
        return nullptr;
    }

    std::vector<Call> calls;
    bool failBegin = false;
    bool failNewPage = false;
    std::vector<print::PageTransform> transforms; // one per document begun

private:
    print::DeviceCaps m_caps;
};

// The capabilities of Qt's PDF printer at 600 dpi, A4, default margins:
// 203 × 290 mm, 4792 × 6851 pixels, unprintable strips of 83 pixels.
// kx = 203 / (4792 / 600) = 25.417362..., ky = 290 / (6851 / 600) = 25.397752...
inline print::DeviceCaps pdf600() { return {203, 4792, 600, 290, 6851, 600, 83, 83}; }

// 600 × 300 dpi, 25.4 mm per inch across and 24 down, unprintable strips of
// 71 and 60 pixels: each axis's factors give another strip in whole
// millimetres (3 and 4) than the other axis's would.
inline print::DeviceCaps stripsAtDifferentResolutions() { return {254, 6000, 600, 240, 3000, 300, 71, 60}; }

// A device of exactly 25.4 mm per inch, no unprintable strips.
inline print::DeviceCaps exact(int lpx, int lpy)
{
    return {254, 10 * lpx, lpx, 254, 10 * lpy, lpy, 0, 0};
}

// A field record as the file holds it.
struct FieldBytes {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::string fontName = "Arial";
    std::int32_t colour = 0, height = -15, size = 11;
    std::uint8_t pitch = 0, style = 1;
    std::string name = "";
};

inline void appendField(testbytes::Bytes &b, const FieldBytes &f)
{
    std::string block(31, '\0');
    block[0] = char(f.name.size());
    block.replace(1, f.name.size(), f.name);
    b.raw(block).i32(f.left).i32(f.top).i32(f.right).i32(f.bottom).i32(f.colour).i32(f.height)
        .raw(f.fontName).raw(std::string(1, '\0')).raw(std::string(1, char(f.pitch)))
        .i32(f.size).raw(std::string(1, char(f.style)));
}

inline void appendHeader(testbytes::Bytes &b, double width, double height, std::int32_t count)
{
    b.i32(753205).f64(width).f64(height).i32(count);
}

inline void appendTrailer(testbytes::Bytes &b, std::int32_t tw, std::int32_t th,
                          std::uint8_t subFormat = 1, const std::string &text = "", std::int32_t reserved = 0)
{
    b.raw(std::string(1, char(subFormat))).raw(text).raw(std::string(1, '\0')).i32(tw).i32(th).i32(reserved);
}

// A 148 × 105 mm page of 14800 × 10500 units with the given fields.
inline std::string templateBytes(const std::vector<FieldBytes> &fields)
{
    testbytes::Bytes b;
    appendHeader(b, 148.0, 105.0, std::int32_t(fields.size()));
    for (const FieldBytes &f : fields)
        appendField(b, f);
    appendTrailer(b, 14800, 10500);
    return b.str();
}

// A test with its own temporary program folder: write() puts template file
// bytes there under the template's file name and gives the path.
class TemplateFolderTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString write(const std::string &bytes)
    {
        const QString path = print::templatePath(m_dir.path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes.data(), qint64(bytes.size()));
        return path;
    }

    QTemporaryDir m_dir;
};

} // namespace printtest
