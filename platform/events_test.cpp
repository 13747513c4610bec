#include "platform/events.h"

#include <gtest/gtest.h>

namespace velmo {
namespace events_test {

TEST(EventPace, FirstCallIsDueThenOncePerInterval) {
  EXPECT_EQ(EventPaceInterval(), kEventPaceInterval);
  ScopedEventPace hour(std::chrono::hours(1));
  EventPace slow;
  EXPECT_TRUE(slow.Due());
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(slow.Due());
  EventPace other;  // each job keeps its own pace
  EXPECT_TRUE(other.Due());

  {
    ScopedEventPace perItem;
    EventPace everyItem;
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(everyItem.Due());
  }
  EXPECT_EQ(EventPaceInterval(), std::chrono::hours(1));  // the one before again
}

}  // namespace events_test
}  // namespace velmo
