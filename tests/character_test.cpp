/*
 * Checks how the player's character moves, picks its sprite and is drawn, frame by frame against
 * the real assets. Each test builds a fresh character at mid-height, sets its public fields
 * directly to reach a situation, then calls display and update. The order matters: display picks
 * the sprite from the current height and request, while update moves the character and may clear
 * the request. Expected heights follow from 0.4 pixels per millisecond and the 50 pixel edge, so
 * retuning the constants changes these numbers too.
 */
#include "harness.h"
#include "play/character.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using play::Character;

class Character_test : public testing::Test {
protected:
    // Dividing by 2.0 keeps the height a real number: 600 / 2.0 gives the 300.0 the tests start
    // from.
    Character fresh() const { return Character(c.character_x, c.height_window / 2.0, assets()); }
    static const obstacles::Assets& assets() { return harness::assets(); }
    // The largest y at which the sprite's bottom still stays `edge` pixels above the window's
    // bottom.
    double floor_line() const { return c.height_window - assets().character[0].height() - c.edge; }

    // The sprites chosen by `frames` frames at `time` ms each, drawing and then moving as the play
    // screen does.
    std::vector<int> sprites_over(Character& player, int frames, int time) const {
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            player.display(harness::screen(), c, time);
            // Read before update, so the entry for frame i belongs to the height and request that
            // frame was drawn with.
            shown.push_back(player.sprite);
            player.update(c, time);
        }
        return shown;
    }

    obstacles::Constants c;
};

TEST_F(Character_test, StartsAliveInTheMiddleWithTheWalk1MaskAndThePlainPoseRectangle) {
    const Character player = fresh();
    EXPECT_EQ(player.y, 300.0);
    EXPECT_EQ(player.rect.x, 250);
    EXPECT_EQ(player.rect.y, 300);
    EXPECT_EQ(player.rect.w, assets().character[0].width());
    EXPECT_EQ(player.rect.h, assets().character[0].height());
    // Compares addresses: the character points at the mask held by the assets, so those must
    // outlive it.
    EXPECT_EQ(player.mask, &assets().character_mask);
    EXPECT_FALSE(player.dead);
    EXPECT_EQ(player.up, 0);
}

TEST_F(Character_test, RisesWhenAskedAndSinksOtherwiseAtTheSameSpeed) {
    Character player = fresh();
    player.up = 1;
    player.update(c, 10);
    EXPECT_EQ(player.y, 300.0 - 0.4 * 10);
    EXPECT_EQ(player.up, 0) << "a rise uses up the request";
    EXPECT_EQ(player.rect.y, 296);
    player.update(c, 10);
    // With the request gone the same 4 pixels are added back, 296 to 300.
    EXPECT_EQ(player.y, 300.0);
}

TEST_F(Character_test, AZeroTimeStepMovesNothingButUsesUpTheRequest) {
    Character player = fresh();
    player.up = 1;
    player.update(c, 0);
    EXPECT_EQ(player.y, 300.0);
    EXPECT_EQ(player.up, 0);
}

TEST_F(Character_test, ARiseThatWouldCrossTheCeilingBecomesASinkAndTheRequestStays) {
    Character player = fresh();
    // A 10 ms rise covers 4 pixels and would end at 47, above the edge at 50, so it is refused.
    player.y = 51;
    player.up = 1;
    player.update(c, 10);
    EXPECT_EQ(player.y, 55.0) << "refused rise: sinks instead";
    EXPECT_EQ(player.up, 1);
    player.update(c, 10);
    EXPECT_EQ(player.y, 51.0) << "the kept request rises next frame";
    EXPECT_EQ(player.up, 0);
}

TEST_F(Character_test, HeldAgainstTheCeilingAlternatesBetweenTwoHeightsShowingTheFlyingSprite) {
    Character player = fresh();
    player.y = 60;
    std::vector<double> heights;
    for (int i = 0; i < 12; ++i) {
        // Set again each frame because a rise that succeeds clears it.
        player.up = 1; // SPACE held
        player.display(harness::screen(), c, 10);
        EXPECT_EQ(player.sprite, Character::flying);
        player.update(c, 10);
        heights.push_back(player.y);
    }
    // 60 -> 56 -> 52 -> (48 refused) 56 -> 52 -> 56 ...
    for (std::size_t i = 2; i < heights.size(); ++i) {
        // Exact equality on doubles, so repeated rises and sinks must not drift by rounding
        // either.
        EXPECT_EQ(heights[i], heights[i % 2 == 0 ? 2 : 3]) << "frame " << i;
    }
    EXPECT_NE(heights[2], heights[3]);
    for (double y : heights) {
        EXPECT_GE(y, c.edge);
    }
}

TEST_F(Character_test, NeverSinksBelowTheFloorLineAndStopsLessThanAStepAboveIt) {
    Character player = fresh();
    // 200 steps of 2.8 pixels add up to 560, far more than the fall from 300 needs, so the
    // character has stopped well before the loop ends.
    for (int i = 0; i < 200; ++i) {
        player.update(c, 7);
        ASSERT_LE(player.y, floor_line());
    }
    // A step is taken whole or not at all; had another 2.8 pixels fitted, it would have been
    // taken.
    EXPECT_GT(player.y + 0.4 * 7, floor_line());
    const double stopped = player.y;
    player.update(c, 1); // a shorter step still fits
    EXPECT_GT(player.y, stopped);
    EXPECT_LE(player.y, floor_line());
}

TEST_F(Character_test, WalkCycleShowsEachWalkingSpriteForTwentySixFrames) {
    Character player = fresh();
    player.y = floor_line();
    // Four stretches of 26 frames, one more than `speed_walker`. A 4 pixel sink from the floor
    // line is refused, so the character stays there throughout.
    const std::vector<int> shown = sprites_over(player, 26 * 4, 10);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int expected = (i / 26) % 2 == 0 ? Character::walk2 : Character::walk1;
        ASSERT_EQ(shown[i], expected) << "frame " << i;
    }
}

TEST_F(Character_test, BackAtTheFloorMidCycleKeepsItsLastSpriteUntilTheCounterWrapsAround) {
    Character player = fresh();
    player.y = floor_line();
    // The walk counter starts at 10, so 16 frames bring it to 26, where it wraps and frame 16
    // picks a walking sprite again.
    player.state = 10;
    player.sprite = Character::plain; // after a fall
    const std::vector<int> shown = sprites_over(player, 18, 10);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(shown[i], Character::plain) << "frame " << i;
    }
    EXPECT_EQ(shown[16], Character::walk2);
    EXPECT_EQ(shown[17], Character::walk2);
}

TEST_F(Character_test, SpriteChoice) {
    struct Case {
        const char* what;
        bool dead;
        int up;
        bool at_floor;
        int sprite;
    };
    // The rows fix the precedence: death beats a pending rise, and a rise beats walking at the
    // floor.
    const Case cases[] = {
        {"in the air", false, 0, false, Character::plain},
        {"flying", false, 1, false, Character::flying},
        {"flying from the floor", false, 1, true, Character::flying},
        {"dead in the air", true, 0, false, Character::dead_pose},
        {"dead with a pending rise", true, 1, false, Character::dead_pose},
        {"dead at the floor", true, 0, true, Character::dead_pose},
        {"first frame at the floor", false, 0, true, Character::walk2},
    };
    for (const Case& k : cases) {
        Character player = fresh();
        player.dead = k.dead;
        player.up = k.up;
        player.y = k.at_floor ? floor_line() : 200;
        player.display(harness::screen(), c, 10);
        EXPECT_EQ(player.sprite, k.sprite) << k.what;
    }
}

TEST_F(Character_test, IsDrawnAtItsPositionWithTheChosenSprite) {
    Character player = fresh();
    // The fraction is dropped when drawing, so the top row lands on 123, not 124.
    player.y = 123.7;
    SDL_Surface* screen = harness::screen();
    // Magenta marks untouched pixels; a sprite pixel of exactly this colour would be taken for
    // background.
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 0, 255));
    player.display(screen, c, 10);
    const gfx::Sprite& plain = harness::session().plain_assets.character[0];
    const gfx::Mask& shape = gfx::Mask::from_sprite(plain);
    int checked = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const SDL_Color shown = harness::colour_at(screen, 250 + x, 123 + y);
            const bool background = shown.r == 255 && shown.g == 0 && shown.b == 255;
            // Works both ways: pixels in the mask must be painted, and those outside it must keep
            // the background.
            ASSERT_EQ(!background, shape.test(x, y)) << x << ", " << y;
            ++checked;
        }
    }
    // A sprite without any size would skip both loops and pass unchecked.
    EXPECT_GT(checked, 0);
}

} // namespace
