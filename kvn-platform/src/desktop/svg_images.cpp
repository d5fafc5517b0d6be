#include "desktop/svg_images.h"

#include <QXmlStreamReader>

namespace kvn {

// The SVG reader opens any file an image element names, a pipe or a hanging drive too, and
// waits for it on the thread that draws; a picture from a stranger must bring its images along.
bool svg_names_outside_image(const QByteArray& data) {
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        const QStringView name = reader.qualifiedName();
        if (name != u"image" && !name.endsWith(u":image")) continue;
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
            const QStringView key = attribute.qualifiedName();
            if (key != u"href" && !key.endsWith(u":href")) continue;
            if (!attribute.value().trimmed().startsWith(u"data:", Qt::CaseInsensitive)) return true;
        }
    }
    return false;
}

}  // namespace kvn
