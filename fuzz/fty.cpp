// ueberweisung.fty: a template that loads, written back, is exactly the bytes
// it was read from (up to the end of its trailer; a field count of 0 or less
// is written as 0). Field storage never exceeds what the input's bytes can
// hold, and a failure says where inside the input reading stopped. Loading
// the same bytes from a pipe, which has no size and whose writer has gone,
// gives the same template and the same answer: the loader reads up to the
// end of the data and does not wait for more.
#include "formtemplate.h"
#include "fuzzsupport.h"

#include <QString>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool sameError(const print::FtyError &a, const print::FtyError &b)
{
    return a.kind == b.kind && a.offset == b.offset && a.field == b.field;
}

// Loads `bytes` through OpenFTY from a pipe that holds them whole.
void checkThroughPipe(std::string_view bytes, bool ok, const print::TFormTemplate &tmpl,
                      const print::FtyError &error)
{
    int fds[2];
    if (bytes.size() > 16384 || pipe2(fds, O_CLOEXEC) != 0)
        return;
    FUZZ_CHECK(write(fds[1], bytes.data(), bytes.size()) == ssize_t(bytes.size()));
    close(fds[1]);
    print::TFormTemplate piped;
    print::FtyError pipedError;
    const bool pipedOk = print::OpenFTY(QStringLiteral("/proc/self/fd/%1").arg(fds[0]), piped, &pipedError);
    close(fds[0]);
    FUZZ_CHECK(pipedOk == ok);
    FUZZ_CHECK(print::WriteFTY(piped) == print::WriteFTY(tmpl));
    if (!ok)
        FUZZ_CHECK(sameError(pipedError, error));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes = fuzz::input(data, size);
    print::TFormTemplate tmpl;
    print::FtyError error;
    const bool ok = print::ReadFTY(QByteArrayView(bytes.data(), qsizetype(bytes.size())), tmpl, &error);

    FUZZ_CHECK(tmpl.fields.capacity() * print::kFieldRecordFixedBytes <= bytes.size());
    if (ok) {
        QByteArray expected = print::WriteFTY(tmpl);
        FUZZ_CHECK(std::size_t(expected.size()) <= bytes.size());
        QByteArray read(bytes.data(), expected.size());
        if (tmpl.fields.empty()) // the count as it is in the input
            for (int k = 0; k < 4; ++k)
                expected[20 + k] = read[20 + k];
        FUZZ_CHECK(read == expected);

        print::TFormTemplate again;
        FUZZ_CHECK(print::ReadFTY(expected, again));
        FUZZ_CHECK(print::WriteFTY(again) == print::WriteFTY(tmpl));
    } else {
        FUZZ_CHECK(error.offset >= 0 && std::size_t(error.offset) <= bytes.size());
        FUZZ_CHECK(tmpl.templateWidth == 0 && tmpl.templateHeight == 0);
        FUZZ_CHECK(!error.message().isEmpty());
        if (error.kind == print::FtyError::Kind::WrongMagic)
            FUZZ_CHECK(tmpl.fields.empty());
        if (error.kind == print::FtyError::Kind::EndedEarly && error.field > 0)
            FUZZ_CHECK(tmpl.fields.size() == std::size_t(error.field - 1));
    }
    checkThroughPipe(bytes, ok, tmpl, error);
    return 0;
}
