#include "bot/BalanceBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

#include <unistd.h>

#include "GameHost.h"
#include "GameSetup.h"
#include "ScriptDriver.h"
#include "battle/BattleModule.h"
#include "core/CommonUtil.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "game/GameManager.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "masterdata/MstRewards.h"
#include "masterdata/MstWorld.h"
#include "persistence/DataManager.h"
#include "player/PlyPlayer.h"
#include "screens/RecordViews.h"
#include "ui/UIManager.h"

namespace qy {
namespace {

// No game server: the run plays offline, on the device clock, as a player without a network
// does. Nothing listens on this port, so every request fails at once.
constexpr const char* kNoServer = "http://127.0.0.1:1/";
// The first start is at 19:00 local time on the day of this moment (00:00 UTC, 4 January
// 2027): a run of up to two months meets no change of summer time in the northern zones.
constexpr std::int64_t kFirstDay = 1799020800;

std::int64_t g_deviceNow = 0;

bool viewOpen(const char* name) {
  return UIManager::HasInstance() && UIManager::Instance().getUIView(name) != nullptr;
}

// Loads the game and brings it to the lobby: the start view, its start button, the offline
// view. Fills `absence` with what the offline view pays.
bool startGame(GameHost& host, const BotOptions& o, BotAbsence& absence, std::string& error) {
  CommonUtil::ResetClockForTests();  // the game clock starts again from the device clock
  Device::setDataDir(o.dataDir);
  loadSettings(o.dataDir);
  Settings::instance().overrideForRun("server_url", kNoServer);
  registerGame();
  Engine::instance().loadScene(0);
  const long long tenSeconds = 10LL * o.fps;
  if (!host.runUntil([] { return viewOpen("UIStart"); }, tenSeconds)) {
    error = "the start view did not open";
    return false;
  }
  std::istringstream script("wait 0.5\nclick UIStart ContentRoot/StartGameBtn\n");
  std::ostringstream out, err;
  if (runScript(script, host, out, err) != 0) {
    error = err.str();
    return false;
  }
  if (!host.runUntil([] { return viewOpen("UIOffline"); }, tenSeconds)) {
    error = "the offline view did not open";
    return false;
  }
  auto* offline = dynamic_cast<UIOfflineView*>(UIManager::Instance().getUIView("UIOffline"));
  if (offline) {
    absence.paidSeconds = offline->rewardTime;
    for (auto& [key, value] : offline->finalDropArray) {
      if (key == 1 || key == 2 || key == 4) absence.exp += value;
      if (key == 3) absence.coin += value;
    }
  }
  std::istringstream close("click UIOffline ContentRoot/ConfirmBtn\n");
  if (runScript(close, host, out, err) != 0) {
    error = err.str();
    return false;
  }
  return true;
}

// Quits the game as a player closing it does: the pending save is written, then every
// service goes.
void stopGame() {
  if (GameManager::HasInstance()) GameManager::Instance().OnApplicationQuit();
  releaseGame();
}

class Player {
 public:
  explicit Player(BotReport& report) : report_(report) {}

  PlyPlayer& p() { return *DataManager::Instance().player; }
  MasterManager& mm() { return MasterManager::Instance(); }

  BigInteger earnedExp() {
    if (needSums_.empty()) {
      BigInteger sum;
      for (std::int32_t lv = 0; const MstLevel* l = mm().getLevel(lv); ++lv) {
        needSums_.push_back(sum);
        sum += l->need_exp;
      }
      needSums_.push_back(sum);
    }
    const auto lv = static_cast<std::size_t>(std::max(0, p().level));
    return (lv < needSums_.size() ? needSums_[lv] : needSums_.back()) + p().exp;
  }

  BotSample sample(std::int64_t seconds) {
    BotSample s;
    s.seconds = seconds;
    s.level = p().level;
    s.group = p().getLevelGroup();
    s.realm = mm().getLevelName(p().level);
    s.coin = p().coin;
    s.battlePoint = p().battle_point;
    s.earnedExp = earnedExp();
    s.mapId = p().pass_max_map_id;
    s.mapLevel = p().pass_max_map_level;
    const MstMap* map = mm().getMap(s.mapId);
    s.mapIndex = (map ? map->total_level : 0) + s.mapLevel;
    s.towerLevel = p().tower_level;
    return s;
  }

  BigInteger spent;    // coin paid for upgrades, trips, battles, pills and offers so far
  BigInteger boxCoin;  // coin taken from the treasure box so far
  // Every coin gained so far (what is held plus what was paid out).
  BigInteger earnedCoin() { return p().coin + spent; }

  // Seconds since the first start, told by the run before each act().
  std::int64_t now = 0;

  // Keeps what the hero had earned at this moment, for the day's income of later windfalls.
  void mark() {
    if (!marks_.empty() && marks_.back().seconds >= now) marks_.pop_back();
    marks_.push_back({now, earnedExp(), earnedCoin()});
  }

  // One second of play: every line whose turn it is, in this order. A line played every n
  // seconds runs on the n-th second of play and every n seconds after it.
  void act() {
    // The lines the bot plays. A new line of the game (achievements, mail) joins this list.
    static constexpr Line kLines[] = {
        {1, &Player::claim},          {1, &Player::spendPoints}, {10, &Player::spendChips},
        {1, &Player::fightWars},      {1, &Player::brew},        {1, &Player::buyUpgrades},
        {60, &Player::sortEquipment}, {60, &Player::shop},       {60, &Player::goldFinger},
        {60, &Player::drawLottery},   {60, &Player::reroll},     {120, &Player::sideFight},
        {1, &Player::keepTravelling},
    };
    ++tick_;
    if (p().practice_level == 0) p().handPractice();
    for (const Line& line : kLines)
      if (tick_ % line.every == 0) (this->*line.run)();
    if (tick_ % 60 == 0) mark();
    noteClears();
  }

  // Before the game closes: trips for the time away, with half the coin held; the trips of
  // the session not yet begun are taken back first.
  void leave(int awaySeconds) {
    PlyPlayer& pl = p();
    const std::int32_t id = pl.getLevelGroup();
    if (const PlyTravel* running = pl.travel_array.get(id); running && running->state == 1) {
      const BigInteger before = pl.coin;
      pl.endTravel(id);
      spent -= pl.coin - before;
    }
    travel(std::min(awaySeconds, IdleConst::OfflineCap), true);
  }

  // Seconds of this session still to play, told by the run.
  int sessionLeft = 0;

 private:
  struct Line {
    int every;  // seconds of play
    void (Player::*run)();
  };
  // Fortunes of this quality and better are kept (locked) when the others are rolled again.
  static constexpr std::int32_t kFortuneKeep = 3;
  // Wash stones kept back before the worn pieces' affixes are washed.
  static constexpr int kWashReserve = 10;
  // A battle for territory or a pill is paid for only while its coin is under this share of
  // the coin held: the upgrades that make the income come first.
  static constexpr int kWarCoinShare = 20;
  static constexpr int kMedicineCoinShare = 4;

  // Every battle for territory with an attempt ready, from the realm three below to three
  // above, while its price is small beside the coin held. The chance falls with every realm
  // above and the experience grows x7.6 a realm, so all of them pay on average.
  void fightWars() {
    PlyPlayer& pl = p();
    const std::int32_t g = pl.getLevelGroup();
    for (std::int32_t id = std::max(1, g - 3); id <= g + 3; ++id) {
      const MstWar* w = mm().getWar(id);
      if (!w || PlyPlayer::getWarWinRate(id - g) == 0) continue;
      for (int n = 0; n < w->limit_count; ++n) {
        const PlyWar* war = pl.war_array.get(id);
        if (!war || war->remain_count <= 0 || w->cost_coin * kWarCoinShare > pl.coin) break;
        const BigInteger before = pl.coin;
        const BigInteger expBefore = earnedExp();
        if (!pl.startWar(id)) break;
        spent += before - pl.coin;
        // A win may pay packets (the spoils): opened at once, they count as the battle's.
        const BigInteger afterFight = pl.coin;
        if (const MstItem* spoils = mm().getItem(w->reward_id); spoils && (spoils->type == 4 || spoils->type == 5))
          if (pl.getItemCount(w->reward_id) > 0) pl.usePacketItem(w->reward_id, pl.getItemCount(w->reward_id));
        const BigInteger gained = earnedExp() - expBefore;
        report_.expFrom["battles for territory"] += gained;
        noteWindfall("war", gained, pl.coin - afterFight);
        ++report_.purchases["war"];
      }
    }
  }

  // Pills of the realm while the herbs last and the coin is small beside what is held.
  void brew() {
    PlyPlayer& pl = p();
    const MstMedicine* m = mm().getMedicine(pl.getLevelGroup());
    if (!m) return;
    for (int n = 0; n < 100; ++n) {
      if (pl.getMedicineCostCoin(*m) * kMedicineCoinShare > pl.coin || !pl.startMedicine(0)) return;
      const BigInteger before = pl.coin;
      const BigInteger expBefore = earnedExp();
      if (!pl.startMedicine(1)) return;
      spent += before - pl.coin;
      const BigInteger gained = earnedExp() - expBefore;
      report_.expFrom["pills"] += gained;
      noteWindfall("pill", gained, BigInteger(0));
      ++report_.purchases["pill"];
    }
  }

  // The shops take materials that buy nothing else (secret-art shards, nebula stones,
  // diamonds): every good is bought in table order while they last, up to its daily limit.
  void shop() {
    PlyPlayer& pl = p();
    for (const MstShop& s : mm().MstShopDict) {
      if (s.cost_type != 1 || s.cost_id == ItemId::Coin || s.cost_count <= 0) continue;
      std::int64_t n = (pl.getItemCount(s.cost_id) / BigInteger(s.cost_count)).toInt64();
      if (s.buy_limit > 0) {
        const PlyShopItem* bought = pl.shop_item_array.get(s.id);
        n = std::min<std::int64_t>(n, s.buy_limit - (bought ? bought->count : 0));
      }
      n = std::min<std::int64_t>(n, 100);
      if (n > 0 && pl.buyShopItem(s.id, static_cast<std::int32_t>(n)))
        report_.purchases["shop"] += static_cast<int>(n);
    }
  }

  // Lottery tickets go in draws of ten (nine tickets), each to the lottery drawn least so far.
  void drawLottery() {
    PlyPlayer& pl = p();
    for (int n = 0; n < 100 && pl.getItemCount(ItemId::LotteryTicket) >= 9; ++n) {
      const std::int32_t drawn[] = {pl.lottery_count_record_1, pl.lottery_count_record_2, pl.lottery_count_record_3};
      const std::int32_t group = static_cast<std::int32_t>(std::min_element(std::begin(drawn), std::end(drawn)) - drawn) + 1;
      std::vector<DropConfigElement> won;
      if (!measured("lottery draw", [&] { return pl.beginLottery(group, 10, won); })) return;
      report_.purchases["lottery draw"] += 10;
    }
  }

  // Materials the shop leaves go into the gold-finger offers, while their coin is small beside
  // what is held; of a material that other upgrades need, what the next of them needs stays.
  void goldFinger() {
    PlyPlayer& pl = p();
    for (const MstGoldFinger& g : mm().MstGoldFingerDict) {
      if (g.cost_count <= 0) continue;
      const BigInteger spare = pl.getItemCount(g.cost_item_id) - BigInteger(reserve(g.cost_item_id));
      std::int64_t n = spare > 0 ? (spare / BigInteger(g.cost_count)).toInt64() : 0;
      if (g.cost_coin > 0) n = std::min(n, (pl.coin / BigInteger(g.cost_coin) / kWarCoinShare).toInt64());
      n = std::min<std::int64_t>(n, 100);
      const BigInteger before = pl.coin;
      if (n > 0 && pl.buyGoldFingerReward(g.id, static_cast<std::int32_t>(n)))
        report_.purchases["gold finger"] += static_cast<int>(n);
      spent += before - pl.coin;
    }
  }

  // What the next role star or sword advance asks of its material.
  std::int32_t reserve(std::int32_t itemId) {
    PlyPlayer& pl = p();
    if (itemId == ItemId::RoleStar) {
      const MstRoleStar* r = mm().getRoleStar(pl.role_star_level + 1);
      return r ? r->cost_item_count : 0;
    }
    if (itemId == ItemId::SwordAdvance) {
      const MstSwordAdvance* a = mm().getSwordAdvance(pl.sword_advance_level + 1);
      return a ? a->cost_item_count : 0;
    }
    return 0;
  }

  // The lines that roll again with their stones: the fortunes below kFortuneKeep, the medicine
  // box, the gold affixes of one artifact and one advance affix of a worn piece, each in turn.
  void reroll() {
    PlyPlayer& pl = p();
    if (!pl.role_talent_array.empty()) {
      int locked = 0;
      bool weak = false;
      for (auto& [slot, fortune] : pl.role_talent_array) {
        const MstRoleTalent* t = mm().getRoleTalent(fortune.talent_id);
        const bool keep = t && t->quality >= kFortuneKeep && locked < 5;
        const std::int32_t* flag = pl.role_talent_lock_array.get(slot);
        if (keep != (flag && *flag == 1)) pl.lockRoleTalent(slot);
        locked += keep ? 1 : 0;
        weak = weak || !keep;
      }
      if (weak && pl.getItemCount(ItemId::FortuneRefresh) >= pl.getRoleTalentRefreshCost() && pl.refreshRoleTalent())
        ++report_.purchases["fortune roll"];
    }
    if (pl.getItemCount(ItemId::MedicineReroll) >= 10 && pl.refreshMedicineBox()) ++report_.purchases["medicine box"];
    if (pl.getItemCount(ItemId::GoldReroll) >= 1 && !pl.artifact_array.empty()) {
      const std::size_t at = goldTurn_++ % pl.artifact_array.size();
      std::size_t k = 0;
      for (auto& [id, a] : pl.artifact_array)
        if (k++ == at) {
          if (pl.artifactResetGold(id)) ++report_.purchases["gold affix"];
          break;
        }
    }
    if (pl.getItemCount(ItemId::WashStone) >= kWashReserve) {
      std::vector<std::pair<std::int64_t, std::int32_t>> affixes;  // piece, position
      for (auto& [type, e] : pl.wear_equip_array)
        for (std::size_t n = 1; n <= e.advance_property_array.size(); ++n)
          affixes.emplace_back(e.id, static_cast<std::int32_t>(n));
      if (!affixes.empty()) {
        const auto [id, pos] = affixes[washTurn_++ % affixes.size()];
        if (pl.equipWash(id, pos)) ++report_.purchases["equipment wash"];
      }
    }
  }

  // Every new piece in the bag is tried on and kept when the battle point rises; the rest of
  // the bag is sold for enhancement stones, which go into the worn pieces.
  void sortEquipment() {
    PlyPlayer& pl = p();
    std::vector<std::int64_t> fresh;
    for (auto& [id, e] : pl.equip_array)
      if (id > equipSeen_) fresh.push_back(id);
    for (std::int64_t id : fresh) {
      equipSeen_ = std::max(equipSeen_, id);
      const PlyEquip* piece = pl.equip_array.get(id);
      if (!piece) continue;
      const std::int32_t type = piece->type;  // wearing moves the piece out of the bag
      const PlyEquip* worn = pl.wear_equip_array.get(type);
      const std::int64_t wornId = worn ? worn->id : 0;
      const BigInteger before = pl.battle_point;
      if (!pl.equipWear(id)) continue;
      if (pl.battle_point > before) {
        ++report_.purchases["equipment worn"];
      } else if (wornId != 0) {
        pl.equipWear(wornId);
      } else {
        pl.equipTakeOff(type);
      }
    }
    std::vector<std::int64_t> sell;
    for (auto& [id, e] : pl.equip_array)
      if (e.is_lock == 0) sell.push_back(id);
    if (!sell.empty()) {
      pl.sellPlayerEquip(sell);
      report_.purchases["equipment sold"] += static_cast<int>(sell.size());
    }
    std::vector<std::int64_t> worn;
    for (auto& [type, e] : pl.wear_equip_array) worn.push_back(e.id);
    for (std::int64_t id : worn)
      if (pl.equipUpgradeAll(id)) ++report_.purchases["enhancement"];
  }

  // Trips of the realm's travel for `seconds`, with half the coin held; `graded`: on the best
  // travel grade that half pays for (the trips for the time away, when the coin would only wait).
  void travel(int seconds, bool graded) {
    PlyPlayer& pl = p();
    const std::int32_t id = pl.getLevelGroup();
    const MstTravel* t = mm().getTravel(id);
    if (!t || t->time <= 0 || t->cost_coin <= 0) return;
    if (const PlyTravel* running = pl.travel_array.get(id); running && running->state == 1) return;
    const int wanted = seconds / t->time + 1;
    const BigInteger budget = pl.coin / 2;
    // The best grade that pays for every trip wanted; else as many plain trips as the budget pays.
    std::int32_t grade = graded ? 4 : 0;
    while (grade > 0 && t->cost_coin * PlyPlayer::getTraveSuperCoinRate(grade) * wanted > budget) --grade;
    const BigInteger affordable = budget / (t->cost_coin * PlyPlayer::getTraveSuperCoinRate(grade));
    const int trips = static_cast<int>(std::min<std::int64_t>(wanted, affordable.toInt64()));
    const BigInteger before = pl.coin;
    if (trips > 0 && pl.startTravel(id, grade, trips)) {
      ++report_.purchases["travel"];
      if (grade > 0) ++report_.purchases["travel grade " + std::to_string(grade)];
    }
    spent += before - pl.coin;
  }

  // The hero travels through the session too (a new realm opens a new travel).
  void keepTravelling() {
    if (sessionLeft > 60) travel(sessionLeft, false);
  }

  // One fight away from the normal map every two minutes, in turn: the next tower floor, the
  // next equipment tier, the best open difficulty of each challenge line with wins left
  // today. A fight lost is tried again only once the battle point has grown.
  void sideFight() {
    if (!BattleModule::HasInstance() || BattleModule::Instance().choose_map_type != 1) return;
    PlyPlayer& pl = p();
    MasterManager& m = mm();
    const BigInteger& bp = pl.battle_point;
    // What the last fight left: a fight that changed nothing was lost at this battle point.
    if (lastFight_) {
      if (lastFightWon_()) {
        ++report_.purchases[lastFight_];
      } else {
        lostAt_[lastFightKey_] = bp;
      }
      lastFight_ = nullptr;
    }
    auto lostHere = [&](const std::string& key) {
      auto it = lostAt_.find(key);
      return it != lostAt_.end() && it->second >= bp;
    };
    const MstMap* passed = m.getMap(pl.pass_max_map_id);
    const std::int32_t passedIndex = (passed ? passed->total_level : 0) + pl.pass_max_map_level;
    std::vector<std::function<bool()>> tries;
    tries.push_back([&] {
      const std::string key = "tower" + std::to_string(pl.tower_level + 1);
      if (!m.getTower(pl.tower_level + 1) || lostHere(key)) return false;
      const std::int32_t was = pl.tower_level;
      if (!pl.startTower()) return false;
      lastFight_ = "tower floor", lastFightKey_ = key;
      lastFightWon_ = [this, was] { return p().tower_level > was; };
      return true;
    });
    tries.push_back([&] {
      const std::string key = "tier" + std::to_string(pl.equip_level);
      const MstEquipLevel* tier = m.getEquipLevel(pl.equip_level);
      if (!tier || pl.pass_max_map_id < tier->need_max_map_id || lostHere(key)) return false;
      const std::int32_t was = pl.equip_level;
      if (!pl.challengeEquipLevel()) return false;
      lastFight_ = "equipment tier", lastFightKey_ = key;
      lastFightWon_ = [this, was] { return p().equip_level > was; };
      return true;
    });
    tries.push_back([&] {
      std::map<std::int32_t, const MstChallenge*> best;  // line -> best open difficulty
      for (const MstChallenge& c : m.MstChallengeDict) {
        const PlyChallenge* done = pl.challenge_array.get(c.id);
        if (c.need_map_level > passedIndex || (done && done->count >= c.limit_count)) continue;
        if (lostHere("challenge" + std::to_string(c.id))) continue;
        if (!best[c.challenge_id] || c.level > best[c.challenge_id]->level) best[c.challenge_id] = &c;
      }
      for (auto& [line, c] : best) {
        if (!c || !pl.startChallenge(c->id)) continue;
        const std::int32_t id = c->id;
        const PlyChallenge* entry = pl.challenge_array.get(id);
        const std::int32_t was = entry ? entry->count : 0;
        lastFight_ = "challenge win", lastFightKey_ = "challenge" + std::to_string(id);
        lastFightWon_ = [this, id, was] {
          const PlyChallenge* e = p().challenge_array.get(id);
          return e && e->count > was;
        };
        return true;
      }
      return false;
    });
    for (std::size_t k = 0; k < tries.size(); ++k) {
      const std::size_t at = (sideTurn_ + k) % tries.size();
      if (tries[at]()) {
        sideTurn_ = at + 1;
        return;
      }
    }
  }

  void claim() {
    PlyPlayer& pl = p();
    if (pl.sign_reward_flag == 0) measured("sign-in", [&] { return pl.signReward(); });
    for (const MstOnlineReward& r : mm().MstOnlineRewardDict) {
      const auto& got = pl.online_reward_array;
      if (pl.daily_online_time >= r.time && std::find(got.begin(), got.end(), r.id) == got.end())
        measured("online reward", [&] { return pl.getOnlineReward(r.id); });
    }
    std::vector<std::int32_t> ids;
    for (auto& [id, task] : pl.task_array)
      if (task.state == 1) ids.push_back(id);
    for (std::int32_t id : ids) measured("task", [&] { return pl.getTaskReward(id); });
    for (const MstAchievement& a : mm().MstAchievementDict)
      if (pl.achievementState(a) == 1) measured("achievement", [&] { return pl.claimAchievement(a.id); });
    ids.clear();
    for (auto& [id, item] : pl.item_array) {
      const MstItem* m = mm().getItem(id);
      if (m && (m->type == 4 || m->type == 5) && item.count > 0) ids.push_back(id);
    }
    // One packet at a time, so that each counts as the action it is.
    for (std::int32_t id : ids)
      for (int n = 0; n < 100 && pl.getItemCount(id) > 0; ++n)
        if (!measured("packet", [&] { return pl.usePacketItem(id, BigInteger(1)); })) break;
    ids.clear();
    for (auto& [id, m] : pl.mountain_array)
      if (m.luck_box_count > 0) ids.push_back(id);
    for (std::int32_t id : ids)
      while (pl.mountain_array.get(id)->luck_box_count > 0 && pl.openMountainLuckBox(id)) {
      }
    ids.clear();
    for (auto& [id, t] : pl.travel_array)
      if (t.luck_box_count > 0) ids.push_back(id);
    for (std::int32_t id : ids)
      while (pl.travel_array.get(id)->luck_box_count > 0 && pl.openTravelLuckBox(id)) {
      }
    if (pl.auto_box_coin > 0) {
      const BigInteger before = pl.coin;
      if (pl.getAutoBoxReward(1)) boxCoin += pl.coin - before;
    }
  }

  // Free points: the first fortune roll, talent points, spirit-talent points.
  void spendPoints() {
    PlyPlayer& pl = p();
    if (pl.role_talent_array.empty()) pl.refreshRoleTalent();
    if (pl.getRemainTalentPoint() > 0 && talentTriedAt_ != pl.level) {
      bool learned = true;
      while (learned && pl.getRemainTalentPoint() > 0) {
        learned = false;
        for (const MstTalent& t : mm().MstTalentDict) {
          const PlyTalent* have = pl.talent_array.get(t.id);
          if (have && have->level >= t.level_limit) continue;
          if (pl.getTalentStudyPointByGroup(t.group) < t.need_point) continue;
          if (pl.studyTalent(t.id)) {
            learned = true;
            ++report_.purchases["talent"];
            break;
          }
        }
      }
      talentTriedAt_ = pl.level;
    }
    while (pl.getSpiritTalentTotalPoint() < pl.spirit_talent_level) {
      bool learned = false;
      for (const MstSpiritTalent& s : mm().MstSpiritTalentDict) {
        const PlySpiritTalent* have = pl.spirit_talent_array.get(s.id);
        if ((have ? have->level : 0) >= s.level_limit) continue;
        if (pl.studySpiritTalent(s.id)) {
          learned = true;
          ++report_.purchases["spirit talent"];
          break;
        }
      }
      if (!learned) break;
    }
  }

  // Chips take every level they pay for; the strongest ancient pieces are worn.
  void spendChips() {
    PlyPlayer& pl = p();
    pl.skillUpgradeAll();
    pl.artifactUpgradeAll();
    pl.ancientWeaponUpgradeAll();
    pl.ancientClothUpgradeAll();
    auto best = [](const auto& owned) {
      std::int32_t id = 0, level = 0;
      for (auto& [k, v] : owned)
        if (v.level > level) id = k, level = v.level;
      return id;
    };
    if (std::int32_t w = best(pl.ancient_weapon_array); w && w != pl.ancient_weapon_wear_id) pl.ancientWeaponWear(w);
    if (std::int32_t c = best(pl.ancient_cloth_array); c && c != pl.ancient_cloth_wear_id) pl.ancientClothWear(c);
  }

  struct Offer {
    const char* line;
    BigInteger cost;
    std::function<int()> buy;
    bool income = false;  // practice and mountains: what pays for everything else
  };
  // A strength upgrade is weighed at this many times its price against the income ones: the
  // player saves for the next practice step or difficulty unless strength is cheap beside it.
  static constexpr int kStrengthWeight = 4;

  // Every coin upgrade on offer now whose other needs (materials, level) are met.
  std::vector<Offer> offers() {
    PlyPlayer& pl = p();
    MasterManager& m = mm();
    std::vector<Offer> out;
    const std::int32_t group = pl.getLevelGroup();
    {
      const bool nextStage = pl.practice_level >= 5;
      const MstPractice* next =
          m.getPractice(nextStage ? pl.practice_group + 1 : pl.practice_group, nextStage ? 1 : pl.practice_level + 1);
      // The character screen offers the steps of the realm's ladder only.
      if (next && next->group <= std::max(1, group))
        out.push_back({"practice", next->auto_cost_coin, [&pl] { return pl.upgradePractice(); }, true});
    }
    for (std::int32_t id = 1; id <= group; ++id) {
      const PlyMountain* have = pl.mountain_array.get(id);
      const std::int32_t level = have ? have->level : 0;
      if (const MstMountain* next = m.getMountain(id, level + 1)) {
        out.push_back({"mountain", next->auto_cost_coin, [&pl, id] {
                         if (!pl.upgradeMountain(id)) return 0;
                         pl.chooseMountain(id, pl.mountain_array.get(id)->level);
                         return 1;
                       },
                       true});
      }
    }
    if (pl.getSpiritTalentTotalPoint() >= pl.spirit_talent_level && spiritTalentRoom()) {
      if (const MstSpiritTalentPoint* next = m.getSpiritTalentPoint(pl.spirit_talent_level + 1))
        out.push_back({"spirit point", next->cost_coin, [&pl] { return pl.upgradeSpiritTalent(); }});
    }
    for (std::int32_t type = 1; type <= 7; ++type) {
      if (const auto* need = m.getRolePropertyLimit(type); need && need->first != 0) {
        const PlySkill* skill = pl.skill_array.get(need->first);
        if ((skill ? skill->level : 0) < need->second) continue;
      }
      const MstRoleProperty* next = m.getRoleProperty(pl.role_property_level_array[type] + 1);
      if (!next) continue;
      auto price = next->coinArray.find(type);
      auto value = next->valueArray.find(type);
      if (price == next->coinArray.end() || price->second == 0 || value == next->valueArray.end() || value->second == 0)
        continue;
      out.push_back({"role property", price->second, [&pl, type] { return pl.upgradeRoleProperty(type, 1); }});
    }
    if (const MstSwordStar* s = m.getSwordStar(pl.sword_level + 1);
        s && (s->cost_item_count == 0 || pl.getItemCount(s->cost_item_id) >= s->cost_item_count))
      out.push_back({"sword", BigInteger(s->cost_coin), [&pl] { return pl.upgradeSwordLevel(); }});
    if (const MstSwordAdvance* a = m.getSwordAdvance(pl.sword_advance_level + 1);
        a && pl.sword_level >= a->need_sword_level && pl.getItemCount(ItemId::SwordAdvance) >= a->cost_item_count)
      out.push_back({"sword advance", BigInteger(a->cost_coin), [&pl] { return pl.upgradeSwordAdvance(); }});
    if (const MstRoleStar* r = m.getRoleStar(pl.role_star_level + 1);
        r && pl.level >= r->need_level && pl.getItemCount(ItemId::RoleStar) >= r->cost_item_count)
      out.push_back({"role star", BigInteger(r->cost_coin), [&pl] { return pl.upgradeRoleStar(); }});
    for (const MstRoleForm& f : m.MstRoleFormDict) {
      if (pl.role_form_array.contains(f.id) || pl.level < f.need_level || pl.getItemCount(ItemId::RoleForm) < f.cost_item)
        continue;
      const std::int32_t id = f.id;
      out.push_back({"role form", BigInteger(f.cost_coin), [&pl, id] {
                       if (!pl.unlockRoleForm(id)) return 0;
                       pl.useRoleForm(id);
                       return 1;
                     }});
      break;  // one form at a time, in table order
    }
    return out;
  }

  static BigInteger weighed(const Offer& o) { return o.income ? o.cost : o.cost * kStrengthWeight; }

  bool spiritTalentRoom() {
    for (const MstSpiritTalent& s : mm().MstSpiritTalentDict) {
      const PlySpiritTalent* have = p().spirit_talent_array.get(s.id);
      if ((have ? have->level : 0) < s.level_limit) return true;
    }
    return false;
  }

  // The cheapest offer while the coin pays for it; an offer the game refuses is left for
  // this second.
  void buyUpgrades() {
    std::vector<std::string> refused;
    for (int n = 0; n < 100; ++n) {
      std::vector<Offer> all = offers();
      // Strength waits while nothing pays coin yet: the first difficulty comes first.
      const bool incomeOnly = p().mountain_array.empty();
      const Offer* best = nullptr;
      for (const Offer& o : all) {
        if (std::find(refused.begin(), refused.end(), std::string(o.line) + o.cost.toString()) != refused.end())
          continue;
        if (incomeOnly && !o.income) continue;
        if (!best || weighed(o) < weighed(*best)) best = &o;
      }
      if (!best || best->cost > p().coin) return;
      const BigInteger before = p().coin;
      const int bought = best->buy();
      spent += before - p().coin;
      if (bought) {
        ++report_.purchases[best->line];
      } else {
        refused.push_back(std::string(best->line) + best->cost.toString());
      }
    }
  }

  // Runs one action and keeps what it paid in experience and coin as a windfall of `kind`.
  template <class Action>
  int measured(const char* kind, Action&& action) {
    const BigInteger exp = earnedExp(), coin = p().coin;
    const int done = action();
    if (done) noteWindfall(kind, earnedExp() - exp, p().coin - coin);
    return done;
  }

  // A single payout against the hero's income over the 24 hours before it.
  void noteWindfall(const std::string& kind, const BigInteger& exp, const BigInteger& coin) {
    if (now < 86400 || marks_.empty()) return;
    const std::int64_t from = now - 86400;
    auto it = std::upper_bound(marks_.begin(), marks_.end(), from,
                               [](std::int64_t t, const Mark& m) { return t < m.seconds; });
    if (it == marks_.begin()) return;
    const Mark& then = *std::prev(it);
    auto note = [&](const std::string& key, const BigInteger& gain, const BigInteger& dayIncome) {
      if (gain <= 0 || dayIncome <= 0) return;
      const double days = gain.toDouble() / dayIncome.toDouble();
      BotWindfall& w = report_.windfalls[key];
      if (days > w.days) w = {now, days};
    };
    note(kind + " (exp)", exp, earnedExp() - then.exp);
    note(kind + " (coin)", coin, earnedCoin() - then.coin);
  }

  // The first clear of each map, tower band and equipment tier.
  void noteClears() {
    PlyPlayer& pl = p();
    for (std::int32_t m = 1; m < pl.pass_max_map_id; ++m) report_.mapCleared.emplace(m, now);
    if (const MstMap* map = mm().getMap(pl.pass_max_map_id);
        map && !mm().getMap(pl.pass_max_map_id + 1) && pl.pass_max_map_level > map->level_range)
      report_.mapCleared.emplace(pl.pass_max_map_id, now);
    for (std::int32_t f = kTowerBand; f <= pl.tower_level; f += kTowerBand) report_.towerCleared.emplace(f, now);
    if (pl.tower_level > 0 && !mm().getTower(pl.tower_level + 1)) report_.towerCleared.emplace(pl.tower_level, now);
    for (std::int32_t t = 1; t <= pl.equip_level; ++t) report_.tierReached.emplace(t, now);
  }

  struct Mark {
    std::int64_t seconds;
    BigInteger exp, coin;
  };

  BotReport& report_;
  std::vector<BigInteger> needSums_;
  std::int64_t tick_ = 0;
  std::vector<Mark> marks_;  // earned experience and coin, every minute of play and at each start and end
  std::size_t goldTurn_ = 0, washTurn_ = 0;
  std::size_t sideTurn_ = 0;
  const char* lastFight_ = nullptr;
  std::string lastFightKey_;
  std::function<bool()> lastFightWon_;
  std::map<std::string, BigInteger> lostAt_;
  std::int64_t equipSeen_ = 0;  // the highest piece id tried on so far
  std::int32_t talentTriedAt_ = -1;
};

void recomputeCoinHours(BotAbsence& a, const BigInteger& sessionCoin, double sessionHours) {
  if (sessionHours > 0 && sessionCoin > 0) a.coinHours = a.coin.toDouble() / (sessionCoin.toDouble() / sessionHours);
}

std::string when(std::int64_t seconds) {
  char buf[64];
  if (seconds < 3600) {
    std::snprintf(buf, sizeof buf, "%lld min", static_cast<long long>(seconds / 60));
  } else if (seconds < 86400) {
    std::snprintf(buf, sizeof buf, "%.1f h", seconds / 3600.0);
  } else {
    std::snprintf(buf, sizeof buf, "day %.1f", seconds / 86400.0);
  }
  return buf;
}

}  // namespace

std::string botScratchRoot() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return std::filesystem::temp_directory_path(ec).string();
}

BotReport runBalanceBot(const BotOptions& o) {
  BotReport report;
  if (o.dataDir.empty() || o.fps < 1 || o.days < 0) {
    report.error = "the run needs a data folder, a frame rate and a number of days";
    return report;
  }
  CommonUtil::SetRandomSeed(o.seed);
  Device::setClockForTests([] { return g_deviceNow; });
  g_deviceNow = kFirstDay;
  const std::int64_t midnight = kFirstDay - ((kFirstDay + Device::utcOffsetSeconds()) % 86400);

  // Every session as (device time of its start, its length).
  std::vector<std::pair<std::int64_t, int>> sessions{{midnight + o.firstSession.startSecond, o.firstSession.seconds}};
  for (int d = 1; d <= o.days; ++d)
    for (const BotSession& s : o.day) sessions.emplace_back(midnight + d * 86400LL + s.startSecond, s.seconds);
  const std::int64_t first = sessions.front().first;

  GameHost::Options ho;
  ho.fps = o.fps;
  GameHost host(ho);
  Player bot(report);
  BigInteger sessionExp, sessionCoin;
  double sessionHours = 0;
  bool failed = false;
  for (std::size_t n = 0; n < sessions.size() && !failed; ++n) {
    const auto [start, length] = sessions[n];
    const int away = n == 0 ? 0 : static_cast<int>(start - g_deviceNow);
    g_deviceNow = start;
    BotAbsence absence;
    if (!startGame(host, o, absence, report.error)) {
      failed = true;
      break;
    }
    if (n == 0) {
      const MasterManager& mm = MasterManager::Instance();
      report.mapCount = static_cast<std::int32_t>(mm.MstMapDict.size());
      report.towerFloors = static_cast<std::int32_t>(mm.MstTowerDict.size());
      for (const MstLevelName& name : mm.MstLevelNameDict) report.realmNames[name.id] = name.name;
    }
    const std::int64_t since = start - first;
    if (n > 0) {
      report.expFrom["time away"] += absence.exp;
      absence.seconds = since;
      absence.awaySeconds = away;
      if (sessionHours > 0 && sessionExp > 0) absence.expHours = absence.exp.toDouble() / (sessionExp.toDouble() / sessionHours);
      report.absences.push_back(absence);
    }
    report.samples.push_back(bot.sample(since));
    bot.now = since;
    bot.mark();
    const BigInteger expAtStart = bot.earnedExp();
    BigInteger coinAtStart = bot.p().coin + bot.spent;
    for (int s = 1; s <= length; ++s) {
      for (int f = 0; f < o.fps; ++f) host.advance(host.frameTime());
      report.framesRun += o.fps;
      g_deviceNow = start + s;
      const BigInteger boxBefore = bot.boxCoin;
      bot.sessionLeft = length - s;
      bot.now = since + s;
      bot.act();
      if (s == 1 && n > 0) {
        // The treasure box fills with the time away (its clock runs on the game clock, without
        // a cap): what it holds at the return belongs to the absence.
        const BigInteger fromAway = bot.boxCoin - boxBefore;
        report.absences.back().coin += fromAway;
        coinAtStart += fromAway;
        recomputeCoinHours(report.absences.back(), sessionCoin, sessionHours);
      }
      PlyPlayer& pl = bot.p();
      if (report.firstLevelSeconds < 0 && pl.level > 0) report.firstLevelSeconds = since + s;
      const std::int32_t group = pl.getLevelGroup();
      if (!report.realmReached.contains(group)) report.realmReached[group] = since + s;
      // A sample a minute through the first hour, where the milestones are minutes apart.
      const int every = since + s <= 3600 ? 60 : o.sampleSeconds;
      if (s % every == 0 && s != length) report.samples.push_back(bot.sample(since + s));
    }
    const int nextAway = n + 1 < sessions.size() ? static_cast<int>(sessions[n + 1].first - (start + length)) : 0;
    bot.leave(nextAway);
    bot.mark();
    report.samples.push_back(bot.sample(since + length));
    sessionExp = bot.earnedExp() - expAtStart;
    sessionCoin = bot.p().coin + bot.spent - coinAtStart;
    sessionHours = length / 3600.0;
    g_deviceNow = start + length;
    stopGame();
  }
  if (failed) stopGame();
  Device::setClockForTests(nullptr);
  CommonUtil::ResetClockForTests();
  report.ok = !failed;
  return report;
}

namespace {

// The pacing each realm group aims at; later realms take months.
const char* realmAim(std::int32_t group) {
  switch (group) {
    case 2: return "day 1, not before 6 h";
    case 3:
    case 4: return "week 1";
    case 5: return "not before day 10";
    case 6: return "not before day 21";
    case 7: return "not before day 45";
    case 8: return "around day 90";
    default: return "months";
  }
}

std::vector<double> nightHours(const BotReport& r, bool coin) {
  std::vector<double> out;
  for (const BotAbsence& a : r.absences)
    if (a.awaySeconds >= IdleConst::OfflineCap) out.push_back(coin ? a.coinHours : a.expHours);
  return out;
}

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string nightLine(const BotReport& r, bool coin) {
  const std::vector<double> v = nightHours(r, coin);
  if (v.empty()) return "none";
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.1f h (%.1f to %.1f)", median(v), *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
  return buf;
}

}  // namespace

double medianNightHours(const BotReport& r, bool coin) { return median(nightHours(r, coin)); }

std::string formatBotReport(const BotReport& r) {
  std::ostringstream out;
  auto at = [](const std::map<std::int32_t, std::int64_t>& m, std::int32_t key) -> std::string {
    auto it = m.find(key);
    return it == m.end() ? std::string("not reached") : when(it->second);
  };
  auto name = [&](std::int32_t group) {
    auto it = r.realmNames.find(group);
    return it == r.realmNames.end() ? "realm " + std::to_string(group) : it->second;
  };
  const BotSample* hour = nullptr;
  for (const BotSample& s : r.samples)
    if (s.seconds <= 3600) hour = &s;
  out << "| milestone | aimed at | measured |\n|---|---|---|\n";
  out << "| first level | within a minute | "
      << (r.firstLevelSeconds < 0 ? std::string("never") : std::to_string(r.firstLevelSeconds) + " s") << " |\n";
  if (hour) out << "| after the first hour | " << name(1) << " well under way | " << hour->realm << " |\n";
  // Every realm up to 大乘, and any later one reached.
  const std::int32_t lastGroup = std::max<std::int32_t>(8, r.realmReached.empty() ? 0 : r.realmReached.rbegin()->first);
  for (std::int32_t group = 2; group <= lastGroup; ++group) {
    if (group > 8 && !r.realmReached.contains(group)) continue;
    out << "| " << name(group) << " | "
        << realmAim(group) << " | " << at(r.realmReached, group);
    auto it = r.realmReached.find(group), before = r.realmReached.find(group - 1);
    if (group >= 3 && it != r.realmReached.end() && before != r.realmReached.end()) {
      char buf[64];
      std::snprintf(buf, sizeof buf, " (%.1f days after %s)", (it->second - before->second) / 86400.0,
                    name(group - 1).c_str());
      out << buf;
    }
    out << " |\n";
  }
  if (r.mapCount > 0)
    out << "| last map (" << r.mapCount << ") cleared | not before day 60 | " << at(r.mapCleared, r.mapCount) << " |\n";
  if (r.towerFloors > 0)
    out << "| tower floor " << r.towerFloors << " | not before day 45 | " << at(r.towerCleared, r.towerFloors)
        << " |\n";
  const std::size_t nights = nightHours(r, false).size();
  if (nights > 0)
    out << "| 12 hours away (" << nights << " nights, median) | 2 to 3 hours of play, none above 5 | experience "
        << nightLine(r, false) << ", coin " << nightLine(r, true) << " |\n";
  if (!r.windfalls.empty()) {
    const auto biggest = std::max_element(r.windfalls.begin(), r.windfalls.end(),
                                          [](auto& a, auto& b) { return a.second.days < b.second.days; });
    char buf[160];
    std::snprintf(buf, sizeof buf, "| biggest single action | at most a day of income | %s, %.2f days on %s |\n",
                  biggest->first.c_str(), biggest->second.days, when(biggest->second.seconds).c_str());
    out << buf;
  }

  out << "\n| time since the first start | level | realm | coin | battle point | map level passed | tower floor |\n"
         "|---|---|---|---|---|---|---|\n";
  const std::int64_t marks[] = {60,         600,        3600,       6 * 3600,   12 * 3600,  86400,
                                2 * 86400,  3 * 86400,  5 * 86400,  7 * 86400,  10 * 86400, 14 * 86400,
                                21 * 86400, 30 * 86400, 45 * 86400, 60 * 86400, 75 * 86400, 90 * 86400};
  for (std::int64_t mark : marks) {
    if (r.samples.empty() || r.samples.back().seconds < mark) break;
    const BotSample* s = &r.samples.front();
    for (const BotSample& x : r.samples)
      if (x.seconds <= mark) s = &x;
    out << "| " << when(mark) << " | " << s->level << " | " << s->realm << " | " << CommonUtil::FormatNumber(s->coin)
        << " | " << CommonUtil::FormatNumber(s->battlePoint) << " | " << s->mapId << "-" << s->mapLevel << " | "
        << s->towerLevel << " |\n";
  }

  // First clears: each map, each band of the tower, the equipment tiers.
  if (!r.mapCleared.empty() || !r.towerCleared.empty()) {
    out << "\n| first cleared | when |\n|---|---|\n";
    for (std::int32_t m = 1; m <= r.mapCount; ++m) out << "| map " << m << " | " << at(r.mapCleared, m) << " |\n";
    for (std::int32_t f = kTowerBand; f < r.towerFloors + kTowerBand; f += kTowerBand) {
      const std::int32_t top = std::min(f, r.towerFloors);
      out << "| tower floors " << f - kTowerBand + 1 << "-" << top << " | " << at(r.towerCleared, top) << " |\n";
    }
    if (!r.tierReached.empty()) {
      out << "| equipment tiers |";
      const char* sep = " ";
      for (auto& [tier, seconds] : r.tierReached) {
        out << sep << tier + 1 << " " << when(seconds);
        sep = ", ";
      }
      out << " |\n";
    }
  }

  if (!r.windfalls.empty()) {
    out << "\nBiggest single payouts, in days of the income of the 24 hours before:";
    const char* sep = " ";
    for (auto& [kind, w] : r.windfalls) {
      char buf[128];
      std::snprintf(buf, sizeof buf, "%s%s %.2f (%s)", sep, kind.c_str(), w.days, when(w.seconds).c_str());
      out << buf;
      sep = ", ";
    }
    out << ".\n";
  }
  if (!r.samples.empty() && r.samples.back().earnedExp > 0) {
    const double total = r.samples.back().earnedExp.toDouble();
    double named = 0;
    out << "\nExperience by source:";
    for (auto& [source, exp] : r.expFrom) {
      char buf[96];
      std::snprintf(buf, sizeof buf, " %s %.0f %%,", source.c_str(), 100.0 * exp.toDouble() / total);
      out << buf;
      named += exp.toDouble();
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, " the rest of play %.0f %%.\n", 100.0 * (total - named) / total);
    out << buf;
  }
  out << "\nUpgrades bought and fights won:";
  const char* sep = " ";
  for (auto& [line, count] : r.purchases) {
    out << sep << line << " " << count;
    sep = ", ";
  }
  out << ".\n";
  return out.str();
}

std::string formatBotSamples(const BotReport& r) {
  std::ostringstream out;
  out << "# days\tlevel\tgroup\tbattle_point\tcoin\tmap_index\ttower\n";
  for (const BotSample& s : r.samples) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.5f", s.seconds / 86400.0);
    out << buf << "\t" << s.level << "\t" << s.group << "\t" << s.battlePoint.toString() << "\t" << s.coin.toString()
        << "\t" << s.mapIndex << "\t" << s.towerLevel << "\n";
  }
  return out.str();
}

std::string formatBotNights(const BotReport& r) {
  std::ostringstream out;
  out << "# days\taway_hours\tpaid_seconds\texp_hours\tcoin_hours\n";
  for (const BotAbsence& a : r.absences) {
    if (a.awaySeconds < IdleConst::OfflineCap) continue;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.3f\t%.1f\t%d\t%.2f\t%.2f\n", a.seconds / 86400.0, a.awaySeconds / 3600.0,
                  a.paidSeconds, a.expHours, a.coinHours);
    out << buf;
  }
  return out.str();
}

std::string formatBotSummary(const BotReport& r) {
  std::ostringstream out;
  auto days = [](std::int64_t seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", seconds / 86400.0);
    return std::string(buf);
  };
  out << "first_level_s\t" << r.firstLevelSeconds << "\n";
  const BotSample* hour = nullptr;
  for (const BotSample& s : r.samples)
    if (s.seconds <= 3600) hour = &s;
  if (hour) out << "hour_realm\t" << hour->realm << "\n";
  for (auto& [group, name] : r.realmNames) {
    auto reached = r.realmReached.find(group);
    out << "realm\t" << group << "\t" << name << "\t"
        << (reached == r.realmReached.end() ? std::string("-") : days(reached->second)) << "\n";
  }
  out << "maps\t" << r.mapCount << "\nfloors\t" << r.towerFloors << "\n";
  for (auto& [m, seconds] : r.mapCleared) out << "map\t" << m << "\t" << days(seconds) << "\n";
  for (auto& [f, seconds] : r.towerCleared) out << "tower\t" << f << "\t" << days(seconds) << "\n";
  for (bool coin : {false, true}) {
    const std::vector<double> v = nightHours(r, coin);
    if (v.empty()) continue;
    char buf[96];
    std::snprintf(buf, sizeof buf, "night_%s\t%.2f\t%.2f\t%.2f\n", coin ? "coin" : "exp", median(v),
                  *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    out << buf;
  }
  for (auto& [kind, w] : r.windfalls) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "windfall\t%s\t%.3f\t%s\n", kind.c_str(), w.days, days(w.seconds).c_str());
    out << buf;
  }
  return out.str();
}

}  // namespace qy
