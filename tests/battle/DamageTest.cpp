// Damage resolution: dodge, critical hits, armour, final damage, life steal and the
// hit-point chain, with big numbers past 64 bits.
#include <gtest/gtest.h>

#include "battle/BattleObject.h"
#include "core/CommonUtil.h"

namespace qy {
namespace {

// A bare battle object with settable attributes and no controller (no texts, no effects).
struct Fighter : BattleObject {
  int kind() const override { return 0; }
  // The hit points fill both the current value and the maximum, so a fighter starts whole, and a
  // test of healing has to lower health_point itself.
  Fighter(BigInteger attack, BigInteger armour, BigInteger hp) {
    attack_point = std::move(attack);
    armor_point = std::move(armour);
    health_point = hp;
    max_health_point = hp;
    isInit = true;
  }
};

// Numbers past 64 bits cannot be written as integer literals, so they come in as decimal text.
BigInteger big(const char* s) { return BigInteger::fromString(s); }

// One hit and its outcome. Rates and bonuses count in ten-thousandths: a critRate of 10000 is
// certain, a critDamage of 5000 turns 100 into 150, and a finalDamage of 2000 turns 100 into 120.
struct HitCase {
  const char* name;
  BigInteger attack, armour;
  int64_t critRate, critDamage, finalDamage, dodge, vampire;
  float rate;
  BigInteger victimHp;
  // Expected:
  BigInteger damage;
  // The damage is kept apart from the health lost: a dodged hit still reports 1 but takes nothing,
  // and a hit of 100 on 60 hit points reports the full 100. A dodge also rules out a critical hit,
  // even a certain one.
  bool dodged, critical;
  BigInteger victimHpAfter;
  bool victimDead;
};

TEST(DamageTest, HitsResolveByTheTableOfCases) {
  // Armour is subtracted before the weapon's rate applies: (100 - 30) x 1.5 = 105. The difference
  // is held at 1 or more first, so a rate of 0.5 brings that 1 down to 0.
  const HitCase cases[] = {
      {"plain hit", 100, 30, 0, 0, 0, 0, 0, 1.f, 1000, 70, false, false, 930, false},
      {"the weapon's rate", 100, 30, 0, 0, 0, 0, 0, 1.5f, 1000, 105, false, false, 895, false},
      {"armour at least attack leaves 1", 10, 50, 0, 0, 0, 0, 0, 1.f, 1000, 1, false, false, 999, false},
      {"armour floor below a rate of 1 deals nothing", 10, 50, 0, 0, 0, 0, 0, 0.5f, 1000, 0, false, false, 1000, false},
      {"zero attack and armour", 0, 0, 0, 0, 0, 0, 0, 1.f, 5, 1, false, false, 4, false},
      {"negative attack", -500, 0, 0, 0, 0, 0, 0, 1.f, 5, 1, false, false, 4, false},
      {"certain critical", 100, 0, 10000, 5000, 0, 0, 0, 1.f, 1000, 150, false, true, 850, false},
      {"critical above 10000", 100, 0, 20000, 10000, 0, 0, 0, 1.f, 1000, 200, false, true, 800, false},
      {"final damage", 100, 0, 0, 0, 2000, 0, 0, 1.f, 1000, 120, false, false, 880, false},
      {"negative final damage is ignored", 100, 0, 0, 0, -5000, 0, 0, 1.f, 1000, 100, false, false, 900, false},
      {"certain dodge", 100, 0, 10000, 5000, 0, 10000, 0, 1.f, 1000, 1, true, false, 1000, false},
      {"negative dodge never dodges", 100, 0, 0, 0, 0, -3, 0, 1.f, 1000, 100, false, false, 900, false},
      {"a killing hit stores 0", 100, 0, 0, 0, 0, 0, 0, 1.f, 60, 100, false, false, 0, true},
      {"past 64 bits", big("100000000000000000000000"), big("1"), 0, 0, 0, 0, 0, 1.f,
       big("1000000000000000000000000000000"), big("99999999999999999999999"), false, false,
       big("999999900000000000000000000001"), false},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // New fighters for each case, so neither lost health nor a death carries over.
    Fighter attacker(c.attack, 0, 100);
    attacker.critical_rate = c.critRate;
    attacker.critical_damage = c.critDamage;
    attacker.final_damage = c.finalDamage;
    Fighter victim(0, c.armour, c.victimHp);
    victim.dodge_point = c.dodge;
    CommonUtil::SetRandomSeed(3);
    // Only works the hit out. The health check after onAttackHurt expects a single loss, 1000 - 70
    // = 930 for the plain hit, so this call must leave the victim unchanged.
    HurtResult r = HurtSystem::calcAttackDamage(attacker, victim, c.rate);
    EXPECT_EQ(r.isDodge, c.dodged);
    EXPECT_EQ(r.isCritical, c.critical);
    EXPECT_EQ(r.damageValue, c.damage);
    // The same seed again, so the real hit starts from the same random sequence as the calculation
    // above.
    CommonUtil::SetRandomSeed(3);
    victim.onAttackHurt(&attacker, c.rate);
    EXPECT_EQ(victim.health_point, c.victimHpAfter);
    EXPECT_EQ(victim.isDead, c.victimDead);
  }
}

TEST(DamageTest, NoChanceMeansNoDraw) {
  // With no dodge and no critical rate a hit draws nothing from the shared source.
  Fighter attacker(100, 0, 100), victim(0, 0, 1000);
  CommonUtil::SetRandomSeed(5);
  const int32_t first = CommonUtil::Random();
  // Rewinds the source: if the hit drew even one number, the draw after it would be the second of
  // the sequence and not `first`.
  CommonUtil::SetRandomSeed(5);
  victim.onAttackHurt(&attacker, 1.f);
  EXPECT_EQ(CommonUtil::Random(), first);
}

TEST(DamageTest, LifeStealHealsFromTheFullDamageUpToTheMaximum) {
  Fighter attacker(100, 0, 1000), victim(0, 0, 30);
  // Half of the damage comes back: 100 gives 50, so 900 rises to 950. Counting only the victim's
  // last 30 would give 915.
  attacker.vampire_point = 5000;
  attacker.health_point = 900;
  // The victim has 30 left, but the steal counts all 100.
  victim.onAttackHurt(&attacker, 1.f);
  EXPECT_TRUE(victim.isDead);
  EXPECT_EQ(attacker.health_point, 950);
  // At the maximum nothing more is gained.
  Fighter another(0, 0, 1000);
  // Already at the maximum of 1000, so the 50 stolen must not raise it to 1050.
  attacker.health_point = 1000;
  another.onAttackHurt(&attacker, 1.f);
  EXPECT_EQ(attacker.health_point, 1000);
  // A hit that deals 0 steals nothing, and a dead victim is not hit at all.
  attacker.health_point = 500;
  // Armour 1000 against attack 100 leaves the minimum of 1, and the rate of 0.5 cuts that to 0.
  Fighter armoured(0, 1000, 50);
  armoured.onAttackHurt(&attacker, 0.5f);
  EXPECT_EQ(armoured.health_point, 50);
  victim.onAttackHurt(&attacker, 1.f);
  // Covers both hits above: a steal from either would have moved the attacker off 500.
  EXPECT_EQ(attacker.health_point, 500);
  // No attacker, no hit.
  armoured.onAttackHurt(nullptr, 1.f);
  EXPECT_EQ(armoured.health_point, 50);
}

TEST(DamageTest, AttackIntervalShortensWithAttackSpeed) {
  Fighter f(0, 0, 1);
  // The field is in milliseconds, the result in seconds.
  f.attack_interval = 2000;
  EXPECT_FLOAT_EQ(f.getAttackInterval(), 2.f);
  // 10000 means twice the speed, so the interval halves from 2 s to 1 s.
  f.attack_speed = 10000;
  EXPECT_FLOAT_EQ(f.getAttackInterval(), 1.f);
  // A negative speed counts as none; it does not lengthen the interval.
  f.attack_speed = -5000;
  EXPECT_FLOAT_EQ(f.getAttackInterval(), 2.f);
}

}  // namespace
}  // namespace qy
