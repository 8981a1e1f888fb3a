// Whether a diagram's bytes are an SVG document a reader can take.
#pragma once

#include <string>

#include <QByteArray>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace quenwell::test {

/// Succeeds when `bytes` parse as XML whose root element is <svg>; the
/// failure names the parser's complaint and where it stopped.
inline testing::AssertionResult IsSvgDocument(const std::string& bytes)
{
    QXmlStreamReader xml(QByteArray::fromStdString(bytes));
    if (!xml.readNextStartElement())
        return testing::AssertionFailure() << "no root element: " << xml.errorString().toStdString();
    if (xml.name() != QLatin1String("svg"))
        return testing::AssertionFailure() << "root element is <" << xml.name().toString().toStdString() << ">";
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return testing::AssertionFailure() << xml.errorString().toStdString() << " at line "
                                           << xml.lineNumber();
    return testing::AssertionSuccess();
}

}  // namespace quenwell::test
