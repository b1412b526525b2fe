/*
 * Holds the style sheet and the two page scripts as raw string constants, which the site builder
 * pastes into the pages' text unchanged. The scripts find their elements by the ids, classes, form
 * field names and data attributes that the C++ side writes, so a renamed one must change in both
 * places. The index script and the comparison script meet through the address: the first puts the
 * ticked designs' file stems after "#d=", and the second looks those stems up as keys of the
 * global designData, which has to be loaded before it runs.
 */
#include "actions/library_scripts.h"

namespace pd {

// The body lets long names break anywhere so that a narrow screen does not scroll sideways, while
// pre and table turn that off again and scroll inside their own boxes; without the reset, the
// profile's lines would break and lose their columns. The classes used, available and track are
// set both by the picture code here and by the comparison script, and the print rules recolour the
// bars through them.
const char* const libraryStyle = R"CSS(
body{font-family:sans-serif;margin:1em 2em;color:#212529;overflow-wrap:anywhere}
@media (max-width:600px){body{margin:.5em .6em}svg.scatter{font-size:20px}}
nav{margin-bottom:1em}nav a{margin-right:1em;display:inline-block}
pre{font-family:monospace;background:#f8f9fa;border:1px solid #dee2e6;padding:.5em;overflow-x:auto;overflow-wrap:normal}
.note{background:#fff3bf;border:1px solid #fab005;padding:.4em .6em;margin:.5em 0}
.meta{color:#495057}
a.missing{color:#c92a2a}
svg{display:block;width:100%;height:auto}
svg.bars{max-width:480px}svg.scatter{max-width:760px}svg.comparebars{max-width:560px}
.scroll{overflow-x:auto;max-width:100%}
table{border-collapse:collapse;overflow-wrap:normal}th,td{border:1px solid #dee2e6;padding:.2em .5em}
thead th,td.n{white-space:nowrap}
td.n{text-align:right;font-variant-numeric:tabular-nums}
th button{font:inherit;font-weight:bold;background:none;border:none;cursor:pointer;padding:0;color:inherit}
th[aria-sort=ascending] button::after{content:" \25B2"}
th[aria-sort=descending] button::after{content:" \25BC"}
form.find{display:flex;flex-wrap:wrap;gap:.4em 1.2em;align-items:end;margin:.5em 0 1em;padding:.5em;background:#f8f9fa;border:1px solid #dee2e6}
form.find label{display:flex;flex-direction:column;font-size:.9em}
form.find input,form.find select{font:inherit}
form.find input[type=number]{width:6em}form.find input[type=search]{width:12em;max-width:100%}
form.find .range{display:flex;flex-direction:column;font-size:.9em}form.find .range span{white-space:nowrap}
table.compare td.best{background:#ebfbee;font-weight:bold}
table.compare td.best::after{content:" \2605";color:#2b8a3e}
@media screen{section.design{display:none}}
@media print{
nav,form.find,.noprint{display:none!important}
body{margin:0;color:#000}
a{color:#000;text-decoration:none}
pre{font-size:8.5pt;line-height:1.15;white-space:pre;overflow:visible;border:none;background:none;padding:0;break-inside:auto}
svg{max-width:16cm}
svg .used{fill:#000!important}svg .available{fill:#bbb!important}svg .track{fill:#eee!important;stroke:#999!important}
svg text{fill:#000!important}
section.design{break-before:page}
table.compare td.best{background:#ddd!important}table.compare td.best::after{color:#000}
table.compare{font-size:9pt}table.compare th,table.compare td{white-space:normal}
.meta{color:#000}
.scroll{overflow:visible}
}
@page{margin:12mm}
)CSS";

// One record per table row is built at the start and linked from the row as row.pd; sorting,
// finding and ticking all work on these records. A figure that is absent becomes NaN. A column is
// found by its data-k key, but the tick box is taken as the first child of the first cell, so the
// row's markup may have no blank before it. A picture's dot is paired with its row by the same
// href, and a design without a dot simply has none to hide.
const char* const indexScript = R"JS(
(function(){
var table=document.querySelector('table.designs');if(!table)return;
var head=table.tHead.rows[0],heads=[].slice.call(head.cells),tbody=table.tBodies[0];
var column={};heads.forEach(function(h,i){if(h.dataset.k)column[h.dataset.k]=i;});
var kindWords={'1':'vehicle','2':'aircraft','3':'helicopter'};
var dots={};[].forEach.call(document.querySelectorAll('a.dot'),function(a){dots[a.getAttribute('href')]=a;});
function figure(r,k){var v=r.cells[column[k]].dataset.v;return v===undefined||v===''?NaN:parseFloat(v);}
var data=[].map.call(tbody.rows,function(r){
 var a=r.cells[column.name].querySelector('a'),href=a?a.getAttribute('href'):'';
 var d={row:r,box:r.cells[0].firstChild,href:href,stem:href.replace(/\.html$/,''),
  name:(a?a.textContent:r.cells[column.name].textContent).toUpperCase(),kind:r.cells[column.kind].dataset.v,
  valid:r.cells[column.valid].dataset.v,tl:figure(r,'tl'),cost:figure(r,'cost'),speed:figure(r,'speed'),dot:dots[href],
  dotShown:true};
 r.pd=d;return d;});
// Sorting: a heading pressed again turns the order round; empty cells stay last.
heads.forEach(function(h){var b=h.querySelector('button');if(!b)return;b.addEventListener('click',function(){
 var c=h.cellIndex,n=h.dataset.type==='n',dir=h.getAttribute('aria-sort')==='ascending'?-1:1;
 heads.forEach(function(o){o.removeAttribute('aria-sort');});
 h.setAttribute('aria-sort',dir===1?'ascending':'descending');
 var keyed=data.map(function(d){var cell=d.row.cells[c],v=cell.dataset.v;if(v===undefined)v=cell.textContent.toUpperCase();
  return [v===''?null:n?parseFloat(v):v,d];});
 keyed.sort(function(x,y){var a=x[0],z=y[0];if(a===null||z===null)return a===z?0:(a===null?1:-1);
  return dir*(a<z?-1:a>z?1:0);});
 var f=document.createDocumentFragment();keyed.forEach(function(k){f.appendChild(k[1].row);});tbody.appendChild(f);
 data=keyed.map(function(k){return k[1];});apply();});});
// Finding: the words of the name, the kind, the ranges and the check mark. The
// table shows the first rows that match (all of them on request): a table of
// ten thousand rows takes seconds to lay out; the picture shows every match.
var form=document.getElementById('find'),e=form.elements,count=document.getElementById('shown');
var more=document.getElementById('more'),rowLimit=500;
more.querySelector('button').addEventListener('click',function(){rowLimit=Infinity;apply();});
function number(name){var v=e[name].value;return v===''?NaN:parseFloat(v);}
function within(v,low,high){if(isNaN(low)&&isNaN(high))return true;if(isNaN(v))return false;
 return !(v<low)&&!(v>high);}
function apply(){
 var words=e.q.value.toUpperCase().split(/\s+/).filter(Boolean),kind=e.kind?e.kind.value:'',valid=e.valid.value;
 var tl=[number('tl-min'),number('tl-max')],cost=[number('cost-min'),number('cost-max')],
  speed=[number('speed-min'),number('speed-max')],shown=0;
 data.forEach(function(d){
  var ok=words.every(function(w){return d.name.indexOf(w)>=0;})&&(!kind||d.kind===kind)&&(!valid||d.valid===valid)&&
   within(d.tl,tl[0],tl[1])&&within(d.cost,cost[0],cost[1])&&within(d.speed,speed[0],speed[1]);
  var row=ok&&shown<rowLimit;
  if(d.row.hidden===row)d.row.hidden=!row;
  if(d.dot&&d.dotShown!==ok){d.dot.style.display=ok?'':'none';d.dotShown=ok;}
  if(ok)shown++;});
 count.textContent=shown+' of '+data.length+' designs match';
 more.hidden=shown<=rowLimit;
 more.firstChild.textContent='The table shows the first '+rowLimit+' of the '+shown+', in the order of the sorted column. ';
 writeAddress();}
function writeAddress(){
 var parts=[],q=e.q.value.trim();
 if(q)parts.push('q='+encodeURIComponent(q));
 if(e.kind&&e.kind.value)parts.push('kind='+kindWords[e.kind.value]);
 ['tl','cost','speed'].forEach(function(k){var a=e[k+'-min'].value,b=e[k+'-max'].value;if(a!==''||b!=='')parts.push(k+'='+a+'-'+b);});
 if(e.valid.value)parts.push('valid='+(e.valid.value==='1'?'yes':'no'));
 var hash=parts.join('&');
 if(hash!==location.hash.replace(/^#/,''))history.replaceState(null,'',hash?'#'+hash:location.pathname+location.search);}
function readAddress(){
 var p={};location.hash.replace(/^#/,'').split('&').forEach(function(s){var i=s.indexOf('=');if(i<1)return;
  try{p[s.slice(0,i)]=decodeURIComponent(s.slice(i+1).replace(/\+/g,' '));}catch(x){}});
 e.q.value=p.q||'';
 if(e.kind){var k='';for(var n in kindWords)if(kindWords[n]===p.kind)k=n;e.kind.value=k;}
 ['tl','cost','speed'].forEach(function(k){var r=(p[k]||'').split('-');
  e[k+'-min'].value=isNaN(parseFloat(r[0]))?'':r[0];e[k+'-max'].value=r.length>1&&!isNaN(parseFloat(r[1]))?r[1]:'';});
 e.valid.value=p.valid==='yes'?'1':p.valid==='no'?'0':'';}
form.hidden=false;
form.addEventListener('input',apply);form.addEventListener('change',apply);
form.addEventListener('submit',function(ev){ev.preventDefault();apply();});
window.addEventListener('hashchange',function(){readAddress();apply();});
// Ticking: two to six designs open the comparison page, which names them in its address.
var picked=[],compare=document.getElementById('compare'),ticked=document.getElementById('ticked');
function showTicks(){compare.disabled=picked.length<2;
 ticked.textContent=picked.length?picked.length+' ticked'+(picked.length>=6?' (at most six)':''):'Tick two to six designs';}
tbody.addEventListener('change',function(ev){var box=ev.target,d=box.closest('tr').pd;if(!d)return;
 if(box.checked&&picked.length>=6){box.checked=false;return;}
 picked=picked.filter(function(s){return s!==d.stem;});if(box.checked)picked.push(d.stem);showTicks();});
compare.addEventListener('click',function(){if(picked.length>=2)location.href='compare.html#d='+picked.join(',');});
data.forEach(function(d){if(d.box.checked)picked.push(d.stem);});
showTicks();readAddress();apply();
})();
)JS";

// Takes the first six stems of the address, drops repeated ones and lists those without figures in
// a note below the table. Names are set through textContent, so they are never parsed as markup.
// The rows array drives both the table and the printed sections: a new figure needs a new entry
// there and its key in designs.js.
const char* const compareScript = R"JS(
(function(){
var out=document.getElementById('comparison');
var m=/(?:^|&)d=([^&]*)/.exec(location.hash.replace(/^#/,'')),ids=[];
if(m){try{ids=decodeURIComponent(m[1]).split(',').filter(Boolean);}catch(x){}}
if(typeof designData!=='object'){out.textContent='The figures of the designs (designs.js) are missing from this site.';return;}
out.textContent='';
var shown=[],unknown=[];
ids.slice(0,6).forEach(function(id){var d=designData[id];if(d&&shown.indexOf(d)<0){d.id=id;shown.push(d);}else if(!d)unknown.push(id);});
if(!shown.length){out.textContent='No design to compare: tick two to six designs in an index and press "Compare".';return;}
document.title='Comparison of '+shown.map(function(d){return d.n;}).join(', ')+' \u00b7 Design library';
var kinds={1:'Ground vehicle',2:'Aircraft',3:'Helicopter'};
function fixed(v,dec){return v===null||v===undefined?'':v.toLocaleString('en-US',{minimumFractionDigits:dec,maximumFractionDigits:dec});}
function el(tag,text,cls){var x=document.createElement(tag);if(text!==undefined)x.textContent=text;if(cls)x.className=cls;return x;}
// One row a figure: its text, the figures behind it (as compare --json names them) and which is best.
var rows=[
 {label:'Kind',text:function(d){return kinds[d.k]||'';},f:function(d){return {kind:d.k};}},
 {label:'TL',text:function(d){return d.tl===null?'':d.tl+' ('+d.tc+')';},f:function(d){return {techLevel:d.tl};}},
 {label:'Volume used (kl)',text:function(d){return fixed(d.u,2)+(d.c!==null?' of '+fixed(d.c,2):'');},
  f:function(d){return {usedKL:d.u,capacityKL:d.c};},score:function(d){return d.u!==null&&d.c>0?-d.u/d.c:null;}},
 {label:'Mass (tons)',text:function(d){return fixed(d.m,2)+(d.l!==null?' of '+fixed(d.l,2)+' lift':'');},
  f:function(d){return {loadedTons:d.m,liftTons:d.l};},score:function(d){return d.m!==null&&d.l>0?-d.m/d.l:null;}},
 {label:'Power (MW)',text:function(d){return fixed(d.p,2);},f:function(d){return {powerOutputMW:d.p};},
  score:function(d){return d.p;}},
 {label:'Cost (Cr)',text:function(d){return fixed(d.cost,0);},f:function(d){return {cost:d.cost};},
  score:function(d){return d.cost===null?null:-d.cost;}},
 {label:'Speed (kph)',text:function(d){return fixed(d.s,1);},f:function(d){return {maxSpeed:d.s};},
  score:function(d){return d.s;}},
 {label:'Agility',text:function(d){return fixed(d.a,0);},f:function(d){return {agility:d.a};},score:function(d){return d.a;}},
 {label:'Defence DM',text:function(d){return fixed(d.dm,0);},f:function(d){return {defenceDM:d.dm};},
  score:function(d){return d.dm;}},
 {label:'Crew',text:function(d){return fixed(d.cr,0);},f:function(d){return {crew:d.cr};},
  score:function(d){return d.cr===null?null:-d.cr;}},
 {label:'Within the limits shown',text:function(d){return d.v===null?'':d.v?'yes':'no';},f:function(d){return {};}}];
function cells(tr,row){
 var scores=row.score?shown.map(row.score):[],best=null;
 scores.forEach(function(s){if(s!==null&&(best===null||s>best))best=s;});
 var ties=scores.filter(function(s){return s===best;}).length;
 shown.forEach(function(d,i){var td=el('td',row.text(d));td.dataset.figures=JSON.stringify(row.f(d));
  if(shown.length>1&&best!==null&&scores[i]===best&&ties<shown.length)td.classList.add('best');tr.appendChild(td);});}
var table=el('table',undefined,'compare'),thead=table.createTHead().insertRow(),tbody=table.createTBody();
thead.appendChild(el('th','Design'));
shown.forEach(function(d){var th=el('th'),a=el('a',d.n);a.href=d.id+'.html';th.appendChild(a);
 if(d.dt)th.appendChild(el('div','profile of '+d.dt,'meta'));thead.appendChild(th);});
rows.forEach(function(row){var tr=tbody.insertRow();tr.appendChild(el('th',row.label));cells(tr,row);});
var box=el('div',undefined,'scroll');box.appendChild(table);out.appendChild(box);
out.appendChild(el('p','\u2605 marks the best of a row: the least share of the volume and of the lift used, the most power, '+
 'speed, agility and defence DM, the lowest cost and the fewest crew.','meta'));
if(unknown.length)out.appendChild(el('p','Not in this library: '+unknown.join(', '),'note'));
// The bars of volume, mass and power, each design's under the others, on one scale per figure.
var ns='http://www.w3.org/2000/svg',W=440,y=0,svg=document.createElementNS(ns,'svg');
function add(tag,attrs,text){var x=document.createElementNS(ns,tag);for(var k in attrs)x.setAttribute(k,attrs[k]);
 if(text!==undefined)x.textContent=text;svg.appendChild(x);return x;}
function cut(t,n){return t.length>n?t.slice(0,n-1)+'\u2026':t;}
[{label:'Volume (kl)',used:'u',limit:'c',dec:2},{label:'Mass (tons)',used:'m',limit:'l',dec:2},
 {label:'Power output (MW)',used:null,limit:'p',dec:2}].forEach(function(g){
 var scale=0;shown.forEach(function(d){scale=Math.max(scale,g.used&&d[g.used]||0,d[g.limit]||0);});
 y+=18;add('text',{x:0,y:y,'font-weight':'bold'},g.label);y+=6;
 shown.forEach(function(d){
  var used=g.used?d[g.used]:null,limit=d[g.limit],over=used!==null&&limit!==null&&used>limit;
  var caption=cut(d.n,24)+': '+(used!==null?fixed(used,g.dec)+(limit!==null?' of '+fixed(limit,g.dec):''):
   limit!==null?fixed(limit,g.dec):'not shown')+(over?' (over the limit)':'');
  y+=14;add('text',{x:0,y:y,fill:over?'#c92a2a':'#212529'},caption);y+=4;
  add('rect',{x:0,y:y,width:W,height:12,fill:'#f1f3f5',stroke:'#ced4da','class':'track'});
  if(limit!==null&&scale>0)add('rect',{x:0,y:y,width:W*Math.max(limit,0)/scale,height:12,fill:'#ced4da','class':'available'});
  if(used!==null&&scale>0)add('rect',{x:0,y:y+3,width:W*Math.max(used,0)/scale,height:6,fill:over?'#c92a2a':'#2b8a3e',
   'class':'used'});
  y+=16;});});
svg.setAttribute('viewBox','0 0 '+W+' '+(y+4));svg.setAttribute('class','comparebars');svg.setAttribute('role','img');
svg.setAttribute('font-family','sans-serif');svg.setAttribute('font-size','13');
svg.setAttribute('aria-label','Volume, mass and power of the designs side by side');
out.appendChild(el('h2','Volume, mass and power'));out.appendChild(svg);
// In print each design follows on a page of its own.
shown.forEach(function(d){var s=el('section',undefined,'design');s.appendChild(el('h2',d.n));
 if(d.dt)s.appendChild(el('p','Profile of '+d.dt,'meta'));
 var t=el('table'),b=t.createTBody();rows.forEach(function(row){var tr=b.insertRow();tr.appendChild(el('th',row.label));
  tr.appendChild(el('td',row.text(d)));});s.appendChild(t);out.appendChild(s);});
})();
)JS";

}  // namespace pd
