#include "mainwindow/artwork.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace tarvo;

namespace {

// The command map gives each menu item its own picture, so no two
// of the 15 may look alike.
TEST(Artwork, CommandPicturesArePairwiseDifferent)
{
    const QVector<QIcon> icons = artwork::commandImages();
    ASSERT_EQ(icons.size(), 15);
    QVector<QImage> images;
    for (const QIcon &icon : icons) {
        images << icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(images.last().size(), QSize(16, 16));
    }
    for (int i = 0; i < images.size(); ++i)
        for (int j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j]) << "pictures " << i << " and " << j;
}

} // namespace
